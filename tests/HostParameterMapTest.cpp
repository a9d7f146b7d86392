/*
 * Checks that the processor's two tables, descriptor to host index and host index to descriptor,
 * agree with each other. One processor is built for the whole suite and shared by both tests,
 * which only read its tables. One test checks fixed pairs in both directions. The other walks
 * every host index below numDescriptorHostIndexes and checks that each names a distinct descriptor
 * that maps back to it. It then compares the descriptors reached with the set expected.
 */
#include "plugin/PluginProcessor.h"
#include "tests/support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
class HostParameterMap : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { processor = std::make_unique<VemoraAudioProcessor> (vemora::test::testEngineOptions()); }
    static void TearDownTestSuite() { processor.reset(); }

    static std::unique_ptr<VemoraAudioProcessor> processor;
};

std::unique_ptr<VemoraAudioProcessor> HostParameterMap::processor;

TEST_F (HostParameterMap, Examples)
{
    // Each pair is descriptor then host index; for example, descriptor 1004 sits at host 2 while
    // 1002 takes host 4.
    const int descriptorToHost[][2] = {
        { 1000, 0 }, { 1001, 1 }, { 1004, 2 }, { 1002, 4 }, { 1003, 5 }, { 34, 3 }, { 218, 6 }, { 0, 33 },
        { 231, 136 }, { 233, 137 }, { 312, 216 }, { 313, 217 }, { 377, 218 }, { 441, 219 }, { 314, 227 },
        { 952, 856 }, { 77, 857 }, { 182, 860 }, { 73, 861 },
        { 109, 78 }, { 125, 79 }, { 157, 80 }, { 124, 123 }, { 140, 124 }, { 172, 125 }, { 35, 126 }, { 22, 135 },
    };

    for (auto& e : descriptorToHost)
    {
        SCOPED_TRACE (e[0]);
        EXPECT_EQ (processor->parameterToHost[e[0]], e[1]);
        EXPECT_EQ (processor->hostToParameter[e[1]], e[0]);
    }
}

TEST_F (HostParameterMap, MapsAreInverseOverTheMappedRange)
{
    std::set<int> descriptors;

    for (int h = 0; h < VemoraAudioProcessor::numDescriptorHostIndexes; ++h)
    {
        SCOPED_TRACE (h);
        const int p = processor->hostToParameter[h];
        // insert's second is false for a repeat, so a descriptor reached from two host indexes
        // fails here.
        EXPECT_TRUE (descriptors.insert (p).second) << "descriptor named twice";
        EXPECT_EQ (processor->parameterToHost[p], h);
    }

    // The named descriptors: voice descriptors with a control, the sequencer except 232, the specials.
    std::set<int> expected;
    for (int p = 0; p <= 230; ++p)
        if (processor->PARV.controlStyle[p] != -1)
            expected.insert (p);
    expected.insert (231);
    for (int p = 233; p <= 952; ++p)
        expected.insert (p);
    for (int p = 1000; p <= 1004; ++p)
        expected.insert (p);

    // Set equality also fails when an expected descriptor is reached from no host index.
    EXPECT_EQ (descriptors, expected);
}
} // namespace
