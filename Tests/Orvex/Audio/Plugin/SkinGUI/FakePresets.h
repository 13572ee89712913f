/*
 * Stands in for the presets manager with lists and folders that a test fills in memory. Presets
 * are owned by the two lists, while folders hold only positions in those lists. Loading a preset
 * calls back into its manager, which updates the current index, name and path and then notifies
 * listeners. The other requests are counted, recorded or answered with a fixed result, and no file
 * is touched.
 */
#pragma once

// A presets manager of fixed lists for the skin GUI tests: it records what
// the GUI asks and loads a preset by making it current.
#include "Orvex/Audio/Plugin/IPreset.h"
#include "Orvex/Audio/Plugin/IPresetsManager.h"
#include "Orvex/Containers/Folder.h"
#include "Orvex/Core/CEventProvider.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace SkinGUITest
{

class CFakePresets;

class CFakePreset : public Orvex::Audio::Plugin::IPreset
{
public:
    // The index is the manager's combined number, not the position in a list. The preset keeps a
    // reference to its manager, so it must not outlive it.
    CFakePreset(CFakePresets& owner, std::string name, int index) : m_owner(owner), m_name(std::move(name)), m_index(index)
    {
    }
    const char* GetName() const override { return m_name.c_str(); }
    // Defined at the end of the header, because the manager is only declared at this point.
    bool Load() override;

private:
    CFakePresets& m_owner;
    std::string m_name;
    int m_index;
};

class CPresetList : public Orvex::Containers::IVector<Orvex::Audio::Plugin::IPreset>
{
public:
    // GetAt does no range check, so callers must stay below this count. The presets are held by
    // pointer, so their addresses stay the same when the list grows.
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(presets.size()); }
    Orvex::Audio::Plugin::IPreset* GetAt(std::int32_t index) override { return presets[index].get(); }
    const Orvex::Audio::Plugin::IPreset* GetAt(std::int32_t index) const override { return presets[index].get(); }
    std::vector<std::unique_ptr<CFakePreset>> presets;
};

class CFakePresets : public Orvex::Audio::Plugin::IPresetsManager
{
public:
    using Folder = Orvex::Containers::Folder<int, int>;

    // Adds a preset to the factory or user list, inside the folder (the root
    // when null); returns its index in that list.
    int Add(bool factoryList, const char* name, Folder* folder = nullptr)
    {
        CPresetList& list = factoryList ? factory : user;
        const int index = list.GetCount();
        // One number carries both the list and the position: the third user preset becomes 1002.
        // This works only while the factory list has at most 1000 presets.
        const int combined = factoryList ? index : 1000 + index;
        list.presets.push_back(std::make_unique<CFakePreset>(*this, name, combined));
        Folder& target = folder != nullptr ? *folder : (factoryList ? factoryFolder : userFolder);
        // The folder gets the position in the list and not the combined number, so the first user
        // preset is 0 here as well.
        target.GetItemCollection().GetStorage().Add(index);
        return index;
    }
    Folder& AddFolder(bool factoryList, const char* name)
    {
        auto& storage = (factoryList ? factoryFolder : userFolder).GetSubFolderCollection().GetStorage();
        storage.Add(Folder(name));
        // Returns the element inside the storage, so that presets can be added to it by passing
        // its address to Add.
        return storage[storage.GetCount() - 1];
    }
    void MakeCurrent(int combined)
    {
        // With 3 factory presets, 1001 means user preset 1. The current index becomes 4, since
        // user presets count on after the factory ones, and the path is "/user/" plus the name and
        // ".preset".
        const bool isUser = combined >= 1000;
        CPresetList& list = isUser ? user : factory;
        const int index = isUser ? combined - 1000 : combined;
        currentIndex = isUser ? factory.GetCount() + index : index;
        currentName = list.presets[index]->GetName();
        currentPath = (isUser ? userRoot : factoryRoot) + currentName + ".preset";
        ++loads;
        // Notified last, so that listeners already read the new index, name and path.
        changed.Notify();
    }

    Orvex::Containers::IVector<Orvex::Audio::Plugin::IPreset>& GetFactoryPresets() override { return factory; }
    Orvex::Containers::IFolder<int>& GetFactoryPresetsFolder() override { return factoryFolder; }
    Orvex::Containers::IVector<Orvex::Audio::Plugin::IPreset>& GetUserPresets() override { return user; }
    Orvex::Containers::IFolder<int>& GetUserPresetsFolder() override { return userFolder; }
    void RescanPresets() override { ++rescans; }
    // This and the path getter return a new array that the caller releases with delete[].
    char* GetCurrentPresetName() const override { return Copy(currentName); }
    char* GetCurrentPresetFilePath() const override { return Copy(currentPath); }
    std::int32_t GetCurrentPresetIndex() const override { return currentIndex; }
    // Both directions raise the same counter, and the current preset does not change.
    void PreviousPreset() override { ++steps; }
    void NextPreset() override { ++steps; }
    Orvex::Core::IEventProvider& GetPresetChangedEvent() override { return changed; }
    // Replaces only the path; the name and index stay, and no change is notified.
    void SetCurrentPresetFilePath(const char* path) override { currentPath = path != nullptr ? path : ""; }
    bool SavePresetFile(const char* path, const char*) override
    {
        saved.push_back(path != nullptr ? path : "");
        return true;
    }
    bool LoadPresetFile(const char* path, const char* context) override
    {
        loadedFiles.push_back(path != nullptr ? path : "");
        // A null context is stored as "(null)", so a test can tell it from an empty one.
        loadedContexts.push_back(context != nullptr ? context : "(null)");
        // Set by the test to play a successful or a failed load; the current preset stays as it
        // was either way.
        return loadResult;
    }
    bool SaveDefaultPreset() override { return true; }
    bool ResetToDefaults() override { return true; }
    void DeleteDefaultPreset() override {}

    CPresetList factory;
    CPresetList user;
    Folder factoryFolder{"Factory Presets"};
    Folder userFolder{"User Presets"};
    std::string factoryRoot = "/factory/";
    std::string userRoot = "/user/";
    std::string currentName;
    std::string currentPath;
    std::int32_t currentIndex = -1;
    int rescans = 0;
    int steps = 0;
    int loads = 0;
    bool loadResult = true;
    std::vector<std::string> saved;
    std::vector<std::string> loadedFiles;
    std::vector<std::string> loadedContexts;
    Orvex::Core::CEventProvider changed;

private:
    static char* Copy(const std::string& text)
    {
        char* copy = new char[text.size() + 1];
        std::memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    }
};

inline bool CFakePreset::Load()
{
    m_owner.MakeCurrent(m_index);
    return true;
}

} // namespace SkinGUITest
