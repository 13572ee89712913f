/*
 * Pins the values a default-constructed plug-in definition starts with, and checks that setting
 * the engine control changes the host pointer without disturbing a value set before it.
 */
#include "Orvex/Audio/Plugin/PluginDefinition.h"

#include "Orvex/Audio/Support/CEngineControlStub.h"

#include <gtest/gtest.h>

namespace
{

using Orvex::Audio::Plugin::PluginDefinition;

// Every deliverable starts from these values and changes only a few, so a
// wrong initialiser silently changes all of them.
TEST(PluginDefinition, StartsFromTheSharedInitialiser)
{
    const PluginDefinition definition;
    EXPECT_EQ(definition.filter, nullptr);
    EXPECT_EQ(definition.gui, nullptr);
    EXPECT_EQ(definition.host, nullptr);
    EXPECT_EQ(definition.defaultOutputRefreshRate, 50.0);
    EXPECT_EQ(definition.productInfo, nullptr);
    EXPECT_EQ(definition.packageInfo, nullptr);
    EXPECT_EQ(definition.modelHook, nullptr);

    const auto& options = definition.options;
    // Must keep the order and length of the expected array below: the loop compares by position
    // and takes its bound from this one. Position 2, for example, is dspLoadMeter, expected to be
    // off.
    const bool flags[] = {options.presetsHoldState,
                          options.guiFlag,
                          options.dspLoadMeter,
                          options.guiFlag2,
                          options.guiFlag3,
                          options.guiFlag4,
                          options.reservedFlag1,
                          options.reservedFlag2,
                          options.customPropertyUpdatesOnMainThread,
                          options.programChangesOnMainThread,
                          options.ioSelection};
    const bool expected[] = {true, true, false, true, false, true, false, false, false, false, false};
    // The message gives the position, since a bare true/false mismatch wouldn't tell which option
    // differs.
    for (std::size_t i = 0; i < std::size(flags); ++i)
        EXPECT_EQ(flags[i], expected[i]) << "flag " << i;
    EXPECT_EQ(options.undoHistorySize, 128);
    EXPECT_EQ(options.defaultPresetMode, 2);
}

TEST(PluginDefinition, EngineControlIsTheHostValue)
{
    PluginDefinition definition;
    // Differs from the initial 50.0, so a setter that restored the defaults would be noticed.
    definition.defaultOutputRefreshRate = 25.0;
    OrvexTest::CEngineControlStub engine;
    // Comparing addresses shows that the setter returns the same object, so chained calls keep
    // changing this definition and not a copy.
    EXPECT_EQ(&definition.SetEngineControl(&engine), &definition);
    EXPECT_EQ(definition.host, &engine);
    EXPECT_EQ(definition.defaultOutputRefreshRate, 25.0);
}

} // namespace
