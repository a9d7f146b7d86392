#include "tests/support/TestSupport.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Every test runs with its own empty HOME, so the settings folder starts fresh each time.
class TempHomePerTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart (const ::testing::TestInfo&) override { home = std::make_unique<vemora::test::ScopedTempHome>(); }
    void OnTestEnd (const ::testing::TestInfo&) override { home.reset(); }

    std::unique_ptr<vemora::test::ScopedTempHome> home;
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    vemora::test::reportLostDisplay();

    vemora::test::ScopedTempHome processHome;
    juce::ScopedJuceInitialiser_GUI juceInit;

    ::testing::UnitTest::GetInstance()->listeners().Append (new TempHomePerTest());
    return RUN_ALL_TESTS();
}
