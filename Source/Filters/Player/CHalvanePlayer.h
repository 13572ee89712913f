#pragma once

#include "Filters/CHalvaneFilter.h"
#include "Filters/CHlvPlayerProject.h"
#include "Orvex/Core/CCharString.h"

namespace PluginsFilters
{

// The scripting filter bound to one exported package: its script folder and
// name, its names, flags, script key and I/O configurations come from the
// package record, and whatever a preset, a state or the properties name as
// script file, it runs the package's script. Each script (re)load reads the
// package again into the filter's own copy and refuses to run a script when
// the package no longer reads.
//
// Every static operation takes the script folder, D/Resources/dsp-scripts
// where D is the player module's data folder; null stands for the module's
// own (GetDataFolder). Threads: as the scripting filter.
class CHalvanePlayer : public CHalvaneFilter
{
public:
    // The native module of a package; the player is a 64-bit module.
    static constexpr const char* kNativeScriptName = "default.x64";

    CHalvanePlayer(const CHlvPlayerProject& package, const char* scriptFolder = nullptr);
    CHalvanePlayer(const CHalvanePlayer& other);
    CHalvanePlayer& operator=(const CHalvanePlayer&) = delete;
    ~CHalvanePlayer() override;

    Orvex::Audio::DSP::IFilter* Clone() const override;
    // The player's own description, one for the process.
    const Orvex::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;

    const Orvex::Core::CCharString& GetScriptPath() const { return m_scriptPath; }
    // The filter's copy of the package, as its last script load read it.
    // Only while no load runs (the worker writes it).
    const CHlvPlayerProject& GetPackage() const { return m_package; }

    // The module's data folder (beside the module as loaded, else beside
    // its real path) followed by "Resources/dsp-scripts".
    static Orvex::Core::CCharString GetDataFolder();
    static Orvex::Core::CCharString ResolveScriptFolder(const CHlvPlayerProject& package,
                                                        const char* scriptFolder = nullptr);
    // "default.cxx" when the folder has it, else "default.czz" when it has
    // that, else the native module's name (not looked for).
    static Orvex::Core::CCharString ResolveScriptFileName(const CHlvPlayerProject& package,
                                                          const char* scriptFolder = nullptr);
    static Orvex::Core::CCharString ResolveScriptPath(const CHlvPlayerProject& package,
                                                      const char* scriptFolder = nullptr);
    // Reads D/Resources/plugin.dat into the record under the key of the
    // resolved script. False for a missing script and for a package that is
    // missing, damaged or incomplete.
    static bool LoadPackage(CHlvPlayerProject& package, const char* scriptFolder = nullptr);
    // The package file under the key of the script file (its digest).
    static bool ReadPackageFile(CHlvPlayerProject& package, const char* packagePath, const char* scriptPath);

    // The log line of a script load that found the package damaged.
    static constexpr const char* kCorruptedPackageError = "Error: failed to initialize script - plug-in is corrupted";

protected:
    // The package's script, whatever the properties say.
    const char* GetScriptFileFromProperties(const Orvex::Audio::DSP::IConstFilterProperties& properties) const override;
    // Reads the package again first; a package that no longer reads leaves
    // the filter without a script. On the worker.
    void LoadScript() override;
    bool RunsOneScript() const override { return true; }

private:
    Orvex::Core::CCharString m_scriptFolder;
    Orvex::Core::CCharString m_scriptPath;
    CHlvPlayerProject m_package;
};

} // namespace PluginsFilters
