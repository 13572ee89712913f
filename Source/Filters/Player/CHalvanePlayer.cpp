/*
 * Ties the scripting filter to one package on disk by working out where its script and plugin.dat
 * lie and feeding the package's settings to the base class. Construction resolves the folder
 * first, then picks the script by which files exist, and keeps both results for the life of the
 * filter. Later loads go through LoadScript, which reads plugin.dat again under the script's
 * digest and hands over to the base class only if that worked. The static functions build on each
 * other, from folder to file name to full path to package.
 */
#include "Filters/Player/CHalvanePlayer.h"

#include "Filters/HalvaneSettings.h"
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/CoreUtilities/ModuleDataFolders.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/CModuleInfo.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Platform/OS/FileSystem.h"

#include <cstring>
#include <string>

namespace PluginsFilters
{

namespace
{

using Orvex::Core::CCharString;

constexpr const char* kScriptSourceName = "default.cxx";
constexpr const char* kEncipheredScriptName = "default.czz";
constexpr const char* kPackageFileName = "plugin.dat";

CCharString JoinPath(const CCharString& folder, const char* name)
{
    CCharString path(folder);
    Orvex::CoreUtilities::AppendPathComponent(path, name);
    Orvex::CoreUtilities::NormalizePath(path);
    return path;
}

CCharString ScriptFolderOr(const char* scriptFolder)
{
    CCharString folder = scriptFolder != nullptr ? CCharString(scriptFolder) : CHalvanePlayer::GetDataFolder();
    Orvex::CoreUtilities::NormalizePath(folder);
    return folder;
}

// The scripting filter's description, from the package.
CHalvaneFilter::FilterSetup MakeSetup(const CHlvPlayerProject& package, const char* scriptFolder)
{
    // Runs before the base class is constructed, when the filter's own package copy does not exist
    // yet. Everything therefore comes from the caller's record, and `processInfo` points into that
    // record.
    CHalvaneFilter::FilterSetup setup;
    setup.scriptsFolder = CHalvanePlayer::ResolveScriptFolder(package, scriptFolder);
    setup.defaultScriptName = CHalvanePlayer::ResolveScriptFileName(package, scriptFolder);
    setup.vendorName.Assign(package.metadata.packageInfo.GetManufacturer());
    setup.productName.Assign(package.metadata.packageInfo.GetName());
    setup.useScriptParameters = package.config.useCustomParameters;
    setup.hideUnusedParameters = package.config.hideUnusedParameters;
    setup.enableMeters = package.config.enableMeters;
    // Copied by fixed length because a key text has no NUL to mark its end.
    std::memcpy(setup.scriptKey, package.config.GetCypherKey(), CHalvaneFilter::kScriptKeyLength);
    setup.processInfo = &package.config.audioConfiguration;
    return setup;
}

std::int32_t InputCapacity(const CHlvPlayerProject& package)
{
    return package.config.audioConfiguration.GetInputs().GetCount();
}

std::int32_t OutputCapacity(const CHlvPlayerProject& package)
{
    return package.config.audioConfiguration.GetOutputs().GetCount();
}

} // namespace

// The script path is resolved from m_scriptFolder, so that member must stay declared before
// m_scriptPath: members are initialised in declaration order, whatever order is written here.
CHalvanePlayer::CHalvanePlayer(const CHlvPlayerProject& package, const char* scriptFolder)
    : CHalvaneFilter(MakeSetup(package, scriptFolder), InputCapacity(package), OutputCapacity(package)),
      m_scriptFolder(ResolveScriptFolder(package, scriptFolder)),
      m_scriptPath(ResolveScriptPath(package, m_scriptFolder.GetString())), m_package(package)
{
}

// The paths are copied, not looked up again, so a clone keeps the script file its source chose
// even if the folder has changed since.
CHalvanePlayer::CHalvanePlayer(const CHalvanePlayer& other)
    : CHalvaneFilter(other), m_scriptFolder(other.m_scriptFolder), m_scriptPath(other.m_scriptPath),
      m_package(other.m_package)
{
}

// The wait has to happen here: this class's members are destroyed before the base destructor runs,
// too late for a load that still uses them.
CHalvanePlayer::~CHalvanePlayer()
{
    // A load still running on the worker reads the package and the paths.
    WaitForWorker();
}

Orvex::Audio::DSP::IFilter* CHalvanePlayer::Clone() const
{
    return new CHalvanePlayer(*this);
}

const Orvex::Audio::DSP::IConstFilterProductInfo& CHalvanePlayer::GetProductInfo() const
{
    static const Orvex::Audio::DSP::CFilterProductInfo info(
        HalvaneSettings::kPlayerVendorName, HalvaneSettings::kPlayerProductName, HalvaneSettings::kPlayerVersion,
        HalvaneSettings::kPlayerCopyright, HalvaneSettings::kPlayerDescription,
        Orvex::Audio::DSP::kFilterCategoryUndefined);
    return info;
}

CCharString CHalvanePlayer::GetDataFolder()
{
    CCharString folder;
    Orvex::CoreUtilities::GetModuleDataFolder(folder);
    if (!Orvex::System::IsFolder(folder.GetString()))
    {
        // A module reached through a link keeps its data beside the target.
        const Orvex::System::CModuleInfo module(static_cast<const void*>(nullptr));
        std::string real;
        if (Platform::OS::ResolvePath(module.GetPath(), real))
        {
            CCharString beside;
            beside.Attach(Orvex::CoreUtilities::GetDataFolderOf(real.c_str()));
            if (Orvex::System::IsFolder(beside.GetString()))
                folder = beside;
        }
    }
    // If neither folder exists, the first one is kept, so the result may name a folder that is not
    // there. A data folder /a/Data gives /a/Data/Resources/dsp-scripts.
    Orvex::CoreUtilities::AppendPathComponent(folder, "Resources");
    Orvex::CoreUtilities::AppendPathComponent(folder, "dsp-scripts");
    Orvex::CoreUtilities::NormalizePath(folder);
    return folder;
}

CCharString CHalvanePlayer::ResolveScriptFolder(const CHlvPlayerProject&, const char* scriptFolder)
{
    return ScriptFolderOr(scriptFolder);
}

CCharString CHalvanePlayer::ResolveScriptFileName(const CHlvPlayerProject& package, const char* scriptFolder)
{
    const CCharString folder = ResolveScriptFolder(package, scriptFolder);
    // The order decides when both files are present: the plain source wins over the enciphered
    // script.
    for (const char* name : {kScriptSourceName, kEncipheredScriptName})
        if (Orvex::System::FileExists(JoinPath(folder, name).GetString()))
            return CCharString(name);
    return CCharString(kNativeScriptName);
}

CCharString CHalvanePlayer::ResolveScriptPath(const CHlvPlayerProject& package, const char* scriptFolder)
{
    // The folder is resolved once and passed on, so the name is chosen in the same folder that the
    // path is built from, also when `scriptFolder` is null.
    const CCharString folder = ResolveScriptFolder(package, scriptFolder);
    return JoinPath(folder, ResolveScriptFileName(package, folder.GetString()).GetString());
}

bool CHalvanePlayer::LoadPackage(CHlvPlayerProject& package, const char* scriptFolder)
{
    const CCharString folder = ResolveScriptFolder(package, scriptFolder);
    const CCharString scriptPath = ResolveScriptPath(package, folder.GetString());
    // The package lies one level above the scripts: for D/Resources/dsp-scripts, dropping the last
    // component leaves D/Resources, where plugin.dat is expected.
    CCharString packagePath(folder);
    Orvex::CoreUtilities::RemoveLastPathComponent(packagePath);
    return ReadPackageFile(package, JoinPath(packagePath, kPackageFileName).GetString(), scriptPath.GetString());
}

bool CHalvanePlayer::ReadPackageFile(CHlvPlayerProject& package, const char* packagePath, const char* scriptPath)
{
    // No player binary: only the script's digest reaches the cipher.
    return packagePath != nullptr && scriptPath != nullptr && package.LoadFromFile(packagePath, scriptPath, nullptr);
}

// The pointer refers to the filter's own string, which is set at construction and not changed
// afterwards, so it stays valid as long as the filter does.
const char* CHalvanePlayer::GetScriptFileFromProperties(const Orvex::Audio::DSP::IConstFilterProperties&) const
{
    return m_scriptPath.GetString();
}

void CHalvanePlayer::LoadScript()
{
    // The package must be read before the base class loads the script. On failure the log is
    // restarted to hold the error line, the load is abandoned and the base class's load is
    // skipped.
    if (!LoadPackage(m_package, m_scriptFolder.GetString()))
    {
        GetLog().Restart();
        GetLog().LogMessage(0, kCorruptedPackageError, 0);
        AbandonLoad();
        return;
    }
    CHalvaneFilter::LoadScript();
}

} // namespace PluginsFilters
