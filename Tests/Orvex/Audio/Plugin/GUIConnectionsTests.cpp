/*
 * Checks the record that carries a plug-in's object pointers, host kind name and options, and how
 * Assign fills it from another IPluginGUIConnections. Objects turns the pointer answers into one
 * array, so whole records can be compared at once. CFullRecord supplies a source with a different
 * address in each pointer, and ExpectNewRecord describes the empty state that both construction
 * and assigning null must give.
 */
#include "Orvex/Audio/Plugin/CGUIConnections.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <type_traits>

using Orvex::Audio::Plugin::CGUIConnections;
using Orvex::Audio::Plugin::IPluginGUIConnections;
using Orvex::Audio::Plugin::PluginOptions;

namespace
{

// Every object accessor, as an address, in accessor order (the name and the
// options are checked apart).
std::array<const void*, 38> Objects(const IPluginGUIConnections& c)
{
    // Keep the array size in step with this list: with too few entries the rest would be null
    // without a compile error, while too many would not compile. The order matters only in being
    // the same for both records compared.
    return {c.GetProductInfo(),
            c.GetPackageInfo(),
            c.GetProcessInfo(),
            c.GetSelectedIOConfiguration(),
            c.GetInputsCount(),
            c.GetOutputsCount(),
            c.GetInputBussesCount(),
            c.GetOutputBussesCount(),
            c.GetInputParams(),
            c.GetInputStrings(),
            c.GetInputCurves(),
            c.GetInputSurfaces(),
            c.GetInputCustomProperties(),
            c.GetOutputParams(),
            c.GetOutputStrings(),
            c.GetOutputCurves(),
            c.GetOutputSurfaces(),
            c.GetOutputCustomProperties(),
            c.GetPrivateOutputs(),
            c.GetPluginModel(),
            c.GetPluginState(),
            c.GetUndoHistory(),
            c.GetMIDIController(),
            c.GetMIDIControllerInfo(),
            c.GetDefaultSettings(),
            c.GetMIDIInputDefault(),
            c.GetMIDIOutputDefault(),
            c.GetProgramChangeChannel(),
            c.GetPresetsManager(),
            c.GetDataPaths(),
            c.GetSampleRate(),
            c.GetMaxBlockSize(),
            c.GetGUITickCommand(),
            c.GetCustomPropertyInitFactory(),
            c.GetCustomPropertyFactory(),
            c.GetHostValue(),
            c.GetConnectNotify(),
            c.GetCpuMeter()};
}

void ExpectNewRecord(const CGUIConnections& c)
{
    for (const void* object : Objects(c))
        EXPECT_EQ(nullptr, object);
    // An unset name is an empty string, not null, so it can be read without a check.
    EXPECT_STREQ("", c.GetHostKindName());
    // The option defaults themselves are the plug-in definition's; the
    // record must carry them untouched (the full record below changes these).
    const PluginOptions options = c.GetOptions();
    const PluginOptions defaults;
    EXPECT_EQ(defaults.undoHistorySize, options.undoHistorySize);
    EXPECT_EQ(defaults.guiFlag3, options.guiFlag3);
    EXPECT_EQ(defaults.defaultPresetMode, options.defaultPresetMode);
}

// A record whose every object member points at its own distinct byte.
struct CFullRecord
{
    // Serves only as a supply of distinct addresses; 64 bytes leave room beyond the 38 pointers
    // that need one.
    std::array<char, 64> bytes{};
    CGUIConnections record;

    // The pointers refer to this object's own bytes, so a copy of the struct would still point
    // into the original.
    CFullRecord()
    {
        int next = 0;
        // Takes the member by reference and casts the address to that member's own pointer type,
        // so one lambda serves all the types. The results may be compared but never dereferenced,
        // as no such objects exist there.
        auto at = [this, &next](auto& member) {
            using Pointer = std::remove_reference_t<decltype(member)>;
            // Each call uses up one byte: productInfo gets bytes[0], packageInfo bytes[1], and the
            // last, cpuMeter, bytes[37].
            member = reinterpret_cast<Pointer>(&bytes[next++]);
        };
        CGUIConnections& r = record;
        at(r.productInfo), at(r.packageInfo), at(r.processInfo), at(r.selectedIOConfiguration), at(r.inputsCount);
        at(r.outputsCount), at(r.inputBussesCount), at(r.outputBussesCount), at(r.inputParams), at(r.inputStrings);
        at(r.inputCurves), at(r.inputSurfaces), at(r.inputCustomProperties), at(r.outputParams), at(r.outputStrings);
        at(r.outputCurves), at(r.outputSurfaces), at(r.outputCustomProperties), at(r.privateOutputs);
        at(r.pluginModel), at(r.pluginState), at(r.undoHistory), at(r.midiController), at(r.midiControllerInfo);
        at(r.defaultSettings), at(r.midiInputDefault), at(r.midiOutputDefault), at(r.programChangeChannel);
        // Here dataPaths gets byte 28 and presetsManager byte 29, while Objects lists the presets
        // manager first. The two neighbours therefore appear in reverse address order in the
        // array.
        at(r.dataPaths), at(r.presetsManager), at(r.sampleRate), at(r.maxBlockSize), at(r.guiTickCommand);
        at(r.customPropertyInitFactory), at(r.customPropertyFactory), at(r.hostValue), at(r.connectNotify);
        at(r.cpuMeter);
        std::strcpy(r.hostKindName, "VST3");
        r.options.undoHistorySize = 7;
        r.options.guiFlag3 = true;
    }
};

} // namespace

TEST(GUIConnections, ANewRecordHoldsNothingAndTheDefaultOptions)
{
    ExpectNewRecord(CGUIConnections());
}

TEST(GUIConnections, AssignTakesEveryAnswerAndNullBringsBackTheNewRecord)
{
    CFullRecord source;
    CGUIConnections copy;
    copy.Assign(&source.record);
    const auto expected = Objects(source.record);
    EXPECT_EQ(expected, Objects(copy));
    // No two members share an address, so a swapped pair would show above.
    for (std::size_t i = 1; i < expected.size(); ++i)
        EXPECT_NE(expected[i - 1], expected[i]);
    EXPECT_STREQ("VST3", copy.GetHostKindName());
    // The text is equal but the addresses differ: the record holds the name in its own storage and
    // does not depend on the source staying alive.
    EXPECT_NE(source.record.GetHostKindName(), copy.GetHostKindName());
    EXPECT_EQ(7, copy.GetOptions().undoHistorySize);
    EXPECT_TRUE(copy.GetOptions().guiFlag3);

    // The presets manager and the data paths are declared the other way round
    // from their accessors.
    EXPECT_EQ(static_cast<const void*>(source.record.presetsManager), copy.GetPresetsManager());
    EXPECT_EQ(static_cast<const void*>(source.record.dataPaths), copy.GetDataPaths());

    // Copy construction is checked from the assigned record, so the pointers pass through two
    // copies and must still match the source.
    CGUIConnections byCopy(copy);
    EXPECT_EQ(expected, Objects(byCopy));

    // Assigning null to a full record has to clear the pointers, the name and the changed options
    // alike.
    copy.Assign(nullptr);
    ExpectNewRecord(copy);
}

TEST(GUIConnections, LongHostKindNamesAreCutTo255Characters)
{
    // 255 is the longest name that fits whole, 256 the first that loses a character, and 300 lies
    // well past the limit.
    for (std::size_t length : {std::size_t{255}, std::size_t{256}, std::size_t{300}})
    {
        // A source whose name is longer than a record can hold.
        struct CLongName : CGUIConnections
        {
            std::string name;
            // Overriding the accessor gets round the record's own limited array, so Assign meets a
            // name that is really too long. The pointer is valid only while source and its string
            // are unchanged.
            const char* GetHostKindName() const override { return name.c_str(); }
        } source;
        source.name = std::string(length, 'n');
        CGUIConnections copy;
        copy.Assign(&source);
        // The comparison reads up to the terminating zero, so it checks the cut and the terminator
        // together.
        EXPECT_EQ(std::string(255, 'n'), copy.GetHostKindName()) << length;
    }
}
