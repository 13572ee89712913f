#pragma once

#include "Orvex/Audio/Plugin/CXMLPresetFile.h"
#include "Orvex/Audio/Plugin/IPresetFileLoader.h"
#include "Orvex/Audio/Plugin/IPresetsManager.h"
#include "Orvex/Containers/Folder.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CMTEventProvider.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvex::Audio::Plugin
{

class CMIDIProgramChangeState;
class IPluginPresetsHost;

// The presets of one plug-in instance: the factory and user lists scanned
// from two folders (sub-folders first, depth first, each real folder once so
// that a looping folder link ends), their folder trees, the user banks, the
// default preset, the current preset and the selection by index, by MIDI
// bank and program and by MIDI preset steps. Preset files are read and
// written here; the state inside them goes through the host.
//
// One re-entrant presets lock guards the lists, the folders and the current
// preset. Loads and saves run one at a time under a second lock, taken
// before the presets lock; the host's state read or write runs under that one
// alone, as it may wait for another thread (the model thread) whose work asks
// the presets for their current preset. Never call from the audio thread:
// MIDI requests arrive through the program-change state and are applied by
// ApplyPendingChanges on a timer or main thread.
class CPluginPresets : public virtual IPresetsManager, public virtual IPresetFileLoader
{
public:
    using Presets = CoreUtilities::TDynamicCollection<CXMLPresetFile, IPreset>;
    using PresetFolder = Containers::Folder<int, int>;

    static constexpr const char* kFactoryFolderName = "Factory Presets";
    static constexpr const char* kUserFolderName = "User Presets";
    static constexpr const char* kInitialPresetName = "Default Settings";

    // The folders are the factory and user presets folders (missing ones give
    // empty lists). presetsHoldState: saved presets carry the host's state;
    // otherwise only their root and context.
    CPluginPresets(IPluginPresetsHost& host, CMIDIProgramChangeState& programChange, const char* factoryFolder,
                   const char* userFolder, bool presetsHoldState);
    ~CPluginPresets() override;
    CPluginPresets(const CPluginPresets&) = delete;
    CPluginPresets& operator=(const CPluginPresets&) = delete;

    // Scans both lists. A default-preset mode of 2 becomes 1 when the last
    // factory preset named "Default" lies in a sub-folder of the factory
    // folder whose path begins with "Factory", else 0; other modes stay.
    // Answers the resulting mode.
    std::int32_t Start(std::int32_t defaultPresetMode);
    std::int32_t GetDefaultPresetMode() const { return m_defaultPresetMode; }

    // IPresetsManager
    Containers::IVector<IPreset>& GetFactoryPresets() override { return m_factoryPresets; }
    Containers::IFolder<int>& GetFactoryPresetsFolder() override { return m_factoryFolder; }
    Containers::IVector<IPreset>& GetUserPresets() override { return m_userPresets; }
    Containers::IFolder<int>& GetUserPresetsFolder() override { return m_userFolder; }
    void RescanPresets() override;
    char* GetCurrentPresetName() const override;
    char* GetCurrentPresetFilePath() const override;
    std::int32_t GetCurrentPresetIndex() const override;
    void PreviousPreset() override;
    void NextPreset() override;
    Core::IEventProvider& GetPresetChangedEvent() override { return m_presetChanged; }
    void SetCurrentPresetFilePath(const char* path) override;
    // The name a restored state carries; the index and path stay. Fires the
    // preset-changed event when the name changes.
    void SetCurrentPresetName(const char* name);
    bool SavePresetFile(const char* path, const char* context) override;
    bool LoadPresetFile(const char* path, const char* context) override;
    bool SaveDefaultPreset() override;
    bool ResetToDefaults() override;
    void DeleteDefaultPreset() override;

    // IPresetFileLoader, also the loading of list entries: reads the file
    // into a "Preset" document with the context (null: "Preset"), makes it
    // the current preset (index r, or derived from the path when r < 0) and
    // hands it to the host. False, changing nothing and firing nothing, when
    // the file cannot be read; otherwise the host's answer.
    bool LoadPresetFile(const char* path, const char* context, std::int32_t index) override;

    // The preset of a combined index, wrapping past both ends; with empty
    // lists only the index changes.
    void SelectPreset(std::int32_t index);
    // Makes an index current: name and bank follow it; fires the
    // preset-changed event.
    void SetCurrentPresetIndex(std::int32_t index);
    // Bank 0 is the factory list, bank k the k-th user bank; programs count
    // from the bank's first preset. Outside: nothing happens.
    void SelectPresetByBankAndProgram(std::int32_t bank, std::int32_t program);
    // The current index again from the current path.
    void SyncCurrentPresetIndex();
    // Applies a pending MIDI program change, then the preset steps.
    void ApplyPendingChanges();

    // Null when there is none. Under the lock, like the lists.
    CXMLPresetFile* GetDefaultPreset() const { return m_defaultPreset; }
    // The global index where each user bank begins, in bank order.
    const std::vector<std::int32_t>& GetUserBankStarts() const { return m_userBankStarts; }
    const char* GetFactoryPresetsPath() const { return m_factoryPath.c_str(); }
    const char* GetUserPresetsPath() const { return m_userPath.c_str(); }
    System::CCriticalSection& GetLock() const { return m_lock; }

private:
    class Scan;

    void ClearUserPresets();
    CXMLPresetFile* PresetAt(std::int32_t index);

    IPluginPresetsHost& m_host;
    CMIDIProgramChangeState& m_programChange;
    std::string m_factoryPath;
    std::string m_userPath;
    bool m_presetsHoldState;
    std::int32_t m_defaultPresetMode = 2;

    // Serialises loads and saves of the host's state; taken before m_lock.
    System::CCriticalSection m_stateLock;
    mutable System::CCriticalSection m_lock;
    Presets m_factoryPresets;
    Presets m_userPresets;
    PresetFolder m_factoryFolder{kFactoryFolderName};
    PresetFolder m_userFolder{kUserFolderName};
    std::vector<std::int32_t> m_userBankStarts;
    CXMLPresetFile* m_defaultPreset = nullptr;
    Core::CCharString m_currentName{kInitialPresetName};
    Core::CCharString m_currentPath;
    std::int32_t m_currentIndex = -1;
    System::CMTEventProvider m_presetChanged;
};

} // namespace Orvex::Audio::Plugin
