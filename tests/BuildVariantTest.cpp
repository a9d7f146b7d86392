/*
 * Runs one test per build variant. It checks that a processor built from that variant's test
 * options reports the same variant and has exactly one input and one output bus, named "Input" and
 * "Output", neither enabled by default.
 */
#include "plugin/PluginProcessor.h"
#include "tests/support/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace
{

class ProcessorVariantTest : public ::testing::TestWithParam<BuildVariant>
{
};

TEST_P (ProcessorVariantTest, KeepsItsVariantAndStereoBuses)
{
    VemoraAudioProcessor processor (vemora::test::testEngineOptions (GetParam()));
    EXPECT_EQ (processor.getBuildVariant(), GetParam());
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_FALSE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_FALSE (processor.getBus (false, 0)->isEnabledByDefault());
}

INSTANTIATE_TEST_SUITE_P (BothBuilds, ProcessorVariantTest,
                          ::testing::Values (BuildVariant::Instrument, BuildVariant::Control),
                          [] (const auto& info) { return info.param == BuildVariant::Instrument ? "Instrument" : "Control"; });
} // namespace
