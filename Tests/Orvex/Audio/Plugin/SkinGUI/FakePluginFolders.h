/*
 * Supplies skin GUI tests with plug-in paths below a folder of their choice, with settings that
 * record calls in memory, and with ways to read and operate a native menu. The path object only
 * builds strings; files appear when a test writes them with the file helper. The menu functions
 * walk the native menu and its sub-menus by position, so they see what was really filled in.
 * Running an item goes from its text to the command stored in its item data.
 */
#pragma once

// The data paths and default settings of a plug-in, over folders a test
// makes, and a text picture of a filled menu, for the skin GUI tests.
#include "Orvex/Audio/Plugin/IAudioPluginDataPath.h"
#include "Orvex/Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/GUI/CMenuBase.h"
#include "Orvex/GUI/IMenu.h"
#include "Platform/Windowing/Menus/Menus.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace SkinGUITest
{

// Writes the file, making its folders; returns its path.
inline std::string WriteAt(const std::string& path, const std::string& text)
{
    // The folders must exist first, since an output stream does not make them. The stream is a
    // temporary that closes at the end of its statement, so the text is written out before the
    // path is returned. An existing file is replaced.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
    return path;
}

// With root "/t" the default skin is "/t/data/Skins/default.xml" and the user presets are in
// "/t/user/Presets/". The data path itself has no final slash. The getters return pointers into
// the strings below, valid while the object lives and the string is not changed.
class CFakeDataPaths : public Orvex::Audio::Plugin::IAudioPluginDataPath
{
public:
    // Folders end with '/'.
    explicit CFakeDataPaths(const std::string& root)
        : data(root + "/data"), skins(data + "/Skins/"), presets(data + "/Presets/"), userSkins(root + "/user/Skins/"),
          userPresets(root + "/user/Presets/"), defaultSkin(skins + "default.xml"), about(data + "/About/about.xml"),
          manual(data + "/manual.pdf"), legal(data + "/Legal/")
    {
    }
    const char* GetModelFilePath() const override { return ""; }
    const char* GetSharedModelFilePath() const override { return ""; }
    const char* GetGlobalModelFilePath() const override { return ""; }
    const char* GetManualFilePath() const override { return manual.c_str(); }
    const char* GetAboutFilePath() const override { return about.c_str(); }
    const char* GetDefaultSkinFilePath() const override { return defaultSkin.c_str(); }
    const char* GetDataPath() const override { return data.c_str(); }
    const char* GetPresetsPath() const override { return presets.c_str(); }
    const char* GetSkinsPath() const override { return skins.c_str(); }
    const char* GetLegalPath() const override { return legal.c_str(); }
    const char* GetGlobalPreferencesFilePath() const override { return ""; }
    const char* GetUserSettingsPath() const override { return ""; }
    const char* GetUserDataPath() const override { return ""; }
    const char* GetUserPresetsPath() const override { return userPresets.c_str(); }
    const char* GetUserSkinsPath() const override { return userSkins.c_str(); }
    const char* GetPluginId() const override { return "Maker_Alpha_Product"; }

    // Members are initialised in this order, and not in that of the constructor's list. data must
    // stay ahead of the paths built from it, and skins ahead of defaultSkin.
    std::string data, skins, presets, userSkins, userPresets, defaultSkin, about, manual, legal;
};

// Keeps simple values for a test to set or inspect, and counts saves and controller updates.
// Nothing is read from or written to disk.
class CFakeDefaultSettings : public Orvex::Audio::Plugin::IAudioPluginDefaultSettings
{
public:
    void Load() override {}
    void Save() override { ++saves; }
    void SetSkinFile(const char* path) override { skin = path != nullptr ? path : ""; }
    // Only the call is counted; the settings passed in are not kept, so the matching getter does
    // not return them.
    void SetInputCCSettings(const ConstCCSettings&) override { ++inputSets; }
    void SetOutputCCSettings(const ConstCCSettings&) override { ++outputSets; }
    void SetOutputRefreshRate(double) override {}
    void SetProgramChangeChannel(int channel) override { programChange = channel; }
    void SetMIDIOutForInputParams(bool on) override { sendMIDI = on; }
    // The caller gets a new array and has to release it with delete[].
    void GetSkinFile(char*& path) const override { path = Copy(skin); }
    // Marks every filled setting with the global number.
    void GetInputCCSettings(CCSettings& target) const override { Fill(target, globalInputNumber); }
    void GetOutputCCSettings(CCSettings& target) const override { Fill(target, globalOutputNumber); }
    double GetOutputRefreshRate() const override { return 0.0; }
    int GetProgramChangeChannel() const override { return programChange; }
    bool IsMIDIOutForInputParamsEnabled() const override { return sendMIDI; }
    void GetDefaultSkinFile(char*& path) const override { path = Copy(factorySkin); }
    void MakeDefaultInputCCSettings(CCSettings&) const override {}
    void MakeDefaultOutputCCSettings(CCSettings&) const override {}
    double GetDefaultOutputRefreshRate() const override { return 0.0; }
    // All five getters return the same provider, so one notification reaches the listeners of
    // every kind of change.
    Orvex::Core::IEventProvider& GetInputCCSettingsChangedEvent() override { return event; }
    Orvex::Core::IEventProvider& GetOutputCCSettingsChangedEvent() override { return event; }
    Orvex::Core::IEventProvider& GetSettingsChangedEvent() override { return event; }
    Orvex::Core::IEventProvider& GetOutputRefreshRateChangedEvent() override { return event; }
    Orvex::Core::IEventProvider& GetMIDIOutForInputParamsChangedEvent() override { return event; }

    std::string skin;
    std::string factorySkin;
    int saves = 0;
    int programChange = -1;
    int inputSets = 0;
    int outputSets = 0;
    bool sendMIDI = false;
    int globalInputNumber = 101;
    int globalOutputNumber = 102;
    Orvex::Core::CEventProvider event;

private:
    // Overwrites the number of the entries already in the target and adds none, so an empty target
    // stays empty. The differing defaults, 101 and 102, show which of the two sets was loaded.
    static void Fill(CCSettings& target, int number)
    {
        for (std::int32_t i = 0; i < target.GetCount(); ++i)
            target.GetAt(i)->SetNumber(number);
    }
    static char* Copy(const std::string& text)
    {
        // The extra byte holds the terminating null, which the copy of size() + 1 bytes includes.
        char* copy = new char[text.size() + 1];
        std::memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    }
};

// One line per item: "-" for a separator, "[x] " before a checked item, " (grey)"
// after a disabled one, sub-menus indented under their title.
inline void DescribeMenu(Platform::Windowing::MenuHandle menu, std::string& out, const std::string& indent = "")
{
    namespace W = Platform::Windowing;
    const int count = W::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position)
    {
        W::MenuItemInfo item;
        W::GetMenuItemInfo(menu, position, item);
        if ((item.type & W::MFT_SEPARATOR) != 0)
        {
            // A separator has no text or sub-menu to describe, so the rest of the loop is skipped.
            out += indent + "-\n";
            continue;
        }
        // A checked and disabled item "Sync" at the top level gives "[x] Sync (grey)". The same
        // item one level down starts with two spaces.
        out += indent + ((item.state & W::MFS_CHECKED) != 0 ? "[x] " : "") + item.text +
               ((item.state & W::MFS_GRAYED) != 0 ? " (grey)" : "") + "\n";
        if (!item.subMenu.IsNull())
            DescribeMenu(item.subMenu, out, indent + "  ");
    }
}

// Starts at the menu's native handle with no indent, and returns the whole text for comparison.
inline std::string DescribeMenu(Orvex::GUI::IMenu& menu)
{
    std::string out;
    DescribeMenu(menu.GetNativeHandle(), out);
    return out;
}

// The position of the menu's item named text, or of the sub-menu holding
// it; -1 when there is none.
inline int PositionLeadingTo(Platform::Windowing::MenuHandle menu, const std::string& text)
{
    namespace W = Platform::Windowing;
    const int count = W::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position)
    {
        W::MenuItemInfo item;
        W::GetMenuItemInfo(menu, position, item);
        // The search goes depth first and stops at the first hit. If "B" lies in a sub-menu at
        // position 2, the result is 2 and not the place of "B" inside that sub-menu.
        if (item.text == text || (!item.subMenu.IsNull() && PositionLeadingTo(item.subMenu, text) >= 0))
            return position;
    }
    return -1;
}

// Runs the action of the item with that text, searched through sub-menus.
inline bool RunMenuItem(Platform::Windowing::MenuHandle menu, const std::string& text)
{
    namespace W = Platform::Windowing;
    W::MenuItemInfo item;
    // Goes down one level per pass. The item is declared outside the loop because the step reads
    // the sub-menu from the item just fetched.
    for (W::MenuHandle level = menu; !level.IsNull(); level = item.subMenu)
    {
        const int position = PositionLeadingTo(level, text);
        if (position < 0 || !W::GetMenuItemInfo(level, position, item))
            return false;
        // Another text means the item only leads to the wanted one, so the search continues in its
        // sub-menu.
        if (item.text != text)
            continue;
        // An item without data or without a command cannot be run, which is reported like a text
        // that was not found.
        auto* data = Orvex::GUI::CMenuBase::CItemData::FromNativeData(item.data);
        if (data == nullptr || data->m_action.Get() == nullptr)
            return false;
        data->m_action.Get()->Execute();
        return true;
    }
    return false;
}

} // namespace SkinGUITest
