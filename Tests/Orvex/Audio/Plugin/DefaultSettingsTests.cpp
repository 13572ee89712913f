/*
 * Checks the plug-in's default settings: the controller mappings derived from the parameter lists,
 * the skin path, the trip through the preferences file and the change events. The fixture builds
 * the settings on paths made from a test module. Mapping tests call SetParamInfos first, because
 * the defaults are made from those lists, then size a collection and let the settings fill it.
 * File tests either save real settings or write raw text, and then look at what Load leaves
 * behind.
 */
#include "Orvex/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Orvex/Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include "Orvex/Audio/Support/PluginTestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace DefaultSettingsTests
{

using Orvex::Audio::Plugin::CAudioPluginDefaultSettings;
using Orvex::Audio::Plugin::CAudioPluginDllFilePaths;
using Orvex::Audio::Plugin::IMIDICCSetting;
using Orvex::DataModel::Objects::CParamInfo;

// Gives each index its own range, from -i to 2i + 1, so a parameter taken from the wrong index
// shows up: index 3 runs from -3 to 7. A count of 0 gives an empty list.
CAudioPluginDefaultSettings::ParamInfos MakeInfos(int count)
{
    CAudioPluginDefaultSettings::ParamInfos infos;
    for (int i = 0; i < count; ++i)
        infos.emplace_back(Orvex::DataModel::Objects::kParamReal, -1.0 * i, 2.0 * i + 1.0, 0.0);
    return infos;
}

struct CCounter
{
    int count = 0;
    void Add() { ++count; }
};

struct DefaultSettingsFixture : ::testing::Test, OrvexTest::Audio::CPluginTestFolders
{
    // The settings are built from this object, so it has to be created first; being declared
    // first, it is also destroyed after them.
    std::unique_ptr<CAudioPluginDllFilePaths> paths;
    std::unique_ptr<CAudioPluginDefaultSettings> settings;

    DefaultSettingsFixture()
    {
        paths = std::make_unique<CAudioPluginDllFilePaths>(nullptr, module.c_str());
        settings = std::make_unique<CAudioPluginDefaultSettings>(*paths);
    }
    const IMIDICCSetting& Input(int i) { return *Inputs().GetAt(i); }
    // Refills the one shared collection on each call, so a later call overwrites what an earlier
    // reference shows. Set inputCount before calling: it starts at 0, and Input passes its index
    // on unchecked.
    const CAudioPluginDefaultSettings::InputCCSettings& Inputs()
    {
        inputs.GetStorage().SetSize(inputCount, true);
        settings->GetInputCCSettings(inputs);
        return inputs;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following Load opens the file.
    void WritePreferences(const std::string& text) { std::ofstream(paths->GetGlobalPreferencesFilePath()) << text; }
    int inputCount = 0;
    CAudioPluginDefaultSettings::InputCCSettings inputs;
};

// Ten inputs fit within 128 numbers, so they all get channel 0 and their own index as number.
// Input 7 gets number 7 and the range -7 to 15.
TEST_F(DefaultSettingsFixture, DefaultInputMappingBelow128)
{
    inputCount = 10;
    settings->SetParamInfos(MakeInfos(10), MakeInfos(0));
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(0, Input(i).GetChannel());
        EXPECT_EQ(i, Input(i).GetNumber());
        EXPECT_TRUE(Input(i).IsAutomationEnabled());
        EXPECT_FALSE(Input(i).IsMIDIEnabled());
        EXPECT_EQ(-1.0 * i, Input(i).GetMin());
        EXPECT_EQ(2.0 * i + 1.0, Input(i).GetMax());
    }
}

// Here the mapping spreads over channels counted from 1: the channel is i / 128 + 1 and the number
// i % 128. Input 127 is still channel 1, number 127, while input 129 becomes channel 2, number 1.
TEST_F(DefaultSettingsFixture, DefaultInputMappingOverChannels)
{
    inputCount = 130;
    settings->SetParamInfos(MakeInfos(130), MakeInfos(0));
    // Filled once and then only read, since Input(i) would refill all 130 entries for each check.
    const auto& all = Inputs();
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ(1, all.GetAt(i)->GetChannel());
        EXPECT_EQ(i, all.GetAt(i)->GetNumber());
    }
    EXPECT_EQ(2, all.GetAt(128)->GetChannel());
    EXPECT_EQ(0, all.GetAt(128)->GetNumber());
    EXPECT_EQ(2, all.GetAt(129)->GetChannel());
    EXPECT_EQ(1, all.GetAt(129)->GetNumber());
}

TEST_F(DefaultSettingsFixture, DefaultOutputMapping)
{
    settings->SetParamInfos(MakeInfos(0), MakeInfos(3));
    CAudioPluginDefaultSettings::OutputCCSettings outputs;
    outputs.GetStorage().SetSize(3);
    settings->GetOutputCCSettings(outputs);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(1, outputs.GetAt(i)->GetChannel());
        // Output numbers start at 1, unlike input numbers, so three outputs take 1, 2 and 3.
        EXPECT_EQ(i + 1, outputs.GetAt(i)->GetNumber());
        EXPECT_FALSE(outputs.GetAt(i)->IsAutomationEnabled());
        EXPECT_FALSE(outputs.GetAt(i)->IsMIDIEnabled());
    }
}

// A skin below the data folder is stored without that folder's prefix and regains it on reading;
// one outside is stored whole. Both come back as the full path that was set.
TEST_F(DefaultSettingsFixture, SkinFileRelativeToTheDataFolder)
{
    const std::string inside = std::string(paths->GetDataPath()) + "/Skins/Dark.xml";
    const std::string outside = temp / "elsewhere/Light.xml";
    for (const std::string& skin : {inside, outside})
    {
        SCOPED_TRACE(skin);
        settings->SetSkinFile(skin.c_str());
        Orvex::Serialization::CXmlDataObject document("GlobalSettings", 0);
        ASSERT_TRUE(settings->SerializeTo(document));
        char* stored = nullptr;
        ASSERT_TRUE(document.ReadString("skinFile", stored));
        EXPECT_EQ(skin == inside ? std::string("Skins/Dark.xml") : outside, stored);
        delete[] stored;

        // Another skin is set in between, so the path read back can only have come from the
        // document.
        settings->SetSkinFile("/somewhere/else.xml");
        EXPECT_TRUE(settings->DeSerializeFrom(document));
        char* read = nullptr;
        settings->GetSkinFile(read);
        EXPECT_EQ(skin, read);
        delete[] read;
    }
}

TEST_F(DefaultSettingsFixture, SaveAndLoadRoundTrip)
{
    inputCount = 2;
    settings->SetParamInfos(MakeInfos(2), MakeInfos(1));
    CAudioPluginDefaultSettings::InputCCSettings edited;
    edited.GetStorage().SetSize(2);
    edited.GetAt(1)->SetNumber(77);
    edited.GetAt(1)->SetMIDIEnabled(true);
    settings->SetInputCCSettings(edited);
    // The saved values differ from what a reset gives (rate 50.0, channel -1, MIDI out off), so a
    // load that did nothing would be noticed.
    settings->SetOutputRefreshRate(25.0);
    settings->SetProgramChangeChannel(5);
    settings->SetMIDIOutForInputParams(true);
    settings->Save();

    // A separate object on the same paths shares no memory with the first, so the edited values
    // can reach it only through the file.
    CAudioPluginDefaultSettings reloaded(*paths);
    reloaded.SetParamInfos(MakeInfos(2), MakeInfos(1));
    reloaded.Load();
    CAudioPluginDefaultSettings::InputCCSettings read;
    read.GetStorage().SetSize(2);
    reloaded.GetInputCCSettings(read);
    EXPECT_EQ(77, read.GetAt(1)->GetNumber());
    EXPECT_TRUE(read.GetAt(1)->IsMIDIEnabled());
    EXPECT_EQ(25.0, reloaded.GetOutputRefreshRate());
    EXPECT_EQ(5, reloaded.GetProgramChangeChannel());
    EXPECT_TRUE(reloaded.IsMIDIOutForInputParamsEnabled());
}

TEST_F(DefaultSettingsFixture, OldVersionFallsBackToDefaults)
{
    settings->SetDefaultOutputRefreshRate(30.0);
    settings->SetProgramChangeChannel(4);
    // This text is well-formed, but its version 2 values 10 and 3 are not taken over. The rate
    // becomes the default of 30.0 set above, and the channel goes to -1 instead of keeping 4.
    WritePreferences("<GlobalSettings version=\"2\" outputRefreshRate=\"10\" programChangeChannel=\"3\" "
                     "skinFile=\"Skins/x.xml\"/>");
    settings->Load();
    EXPECT_EQ(30.0, settings->GetOutputRefreshRate());
    EXPECT_EQ(-1, settings->GetProgramChangeChannel());
}

// Load resets before it reads, so a file that cannot be parsed leaves defaults and not the
// previous settings. Skin, mapping and rate are all overwritten beforehand to make that visible.
TEST_F(DefaultSettingsFixture, BrokenFileKeepsTheResetValues)
{
    inputCount = 3;
    settings->SetParamInfos(MakeInfos(3), MakeInfos(0));
    settings->SetSkinFile("/custom.xml");
    CAudioPluginDefaultSettings::InputCCSettings edited;
    edited.GetStorage().SetSize(3);
    settings->SetInputCCSettings(edited);
    settings->SetOutputRefreshRate(12.0);
    WritePreferences("<GlobalSettings version=\"4\" <broken");
    settings->Load();
    char* skin = nullptr;
    settings->GetSkinFile(skin);
    EXPECT_STREQ(paths->GetDefaultSkinFilePath(), skin);
    delete[] skin;
    EXPECT_EQ(2, Input(2).GetNumber());
    EXPECT_EQ(50.0, settings->GetOutputRefreshRate());
}

TEST_F(DefaultSettingsFixture, EventsOnlyOnChange)
{
    CCounter rate, midiOut;
    Orvex::Core::TCommand<CCounter> rateCommand(&rate, &CCounter::Add);
    Orvex::Core::TCommand<CCounter> midiOutCommand(&midiOut, &CCounter::Add);
    settings->GetOutputRefreshRateChangedEvent().Connect(rateCommand);
    settings->GetMIDIOutForInputParamsChangedEvent().Connect(midiOutCommand);
    // Both calls set what the settings already hold. The sum below is 0 only if neither event
    // fired, as counts cannot be negative.
    settings->SetOutputRefreshRate(50.0);
    settings->SetMIDIOutForInputParams(false);
    EXPECT_EQ(0, rate.count + midiOut.count);
    settings->SetOutputRefreshRate(60.0);
    settings->SetMIDIOutForInputParams(true);
    EXPECT_EQ(1, rate.count);
    EXPECT_EQ(1, midiOut.count);
    // The commands are locals that go away before the fixture's settings do, so they must be
    // disconnected while they still exist.
    settings->GetOutputRefreshRateChangedEvent().DisconnectAll(&rateCommand);
    settings->GetMIDIOutForInputParamsChangedEvent().DisconnectAll(&midiOutCommand);
}

} // namespace DefaultSettingsTests
