/*
 * Turns a module path and the names in the package information into a fixed set of path strings.
 * Both constructors end in Compute, which fills the members in one pass, and the getters then hand
 * out pointers into them. Order matters within that pass, because later paths are built on earlier
 * members: the default skin file on the skins folder, the user presets and skins on the user data
 * folder.
 */
#include "Orvex/Audio/Plugin/CAudioPluginFilePathsBase.h"

#include "Orvex/Audio/Plugin/IPackageInfo.h"
#include "Orvex/Audio/Plugin/PluginFileNames.h"
#include "Orvex/CoreUtilities/ModuleDataFolders.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/CModuleInfo.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Orvex/System/SpecialFolders.h"

#include <string>

namespace Orvex::Audio::Plugin
{

using Core::CCharString;

namespace
{
// Wraps the char* results of the path functions. Passing true hands the text over to the string,
// so Compute has nothing to free by hand.
CCharString Owned(char* text)
{
    return CCharString(text, true);
}

// Works on a copy of left, so one base such as the data folder can serve for several paths.
CCharString Joined(const CCharString& left, const char* component)
{
    CCharString path(left);
    CoreUtilities::AppendPathComponent(path, component);
    return path;
}

// Normalised, with exactly one trailing '/'.
CCharString AsFolder(CCharString path)
{
    CoreUtilities::NormalizePath(path);
    // Added after normalising, so that the result ends in the separator whatever NormalizePath
    // does with the end of the path.
    CoreUtilities::EnsureTrailingBackslash(path);
    return path;
}

// Reports no outcome: the path members keep their computed values even if a folder could not be
// made, so their readers must cope with a missing folder.
void CreateUnder(const CCharString& folder)
{
    // Relative levels would be made wherever the process happens to run.
    if (CoreUtilities::IsAbsolutePath(folder.GetString()))
        System::CreateFolder(folder.GetString());
}
} // namespace

CAudioPluginFilePathsBase::CAudioPluginFilePathsBase(const IPackageInfo* packageInfo)
{
    // A local that lives until Compute has returned, and Compute keeps no pointer to the path it
    // is given.
    const System::CModuleInfo module(static_cast<const void*>(nullptr));
    Compute(packageInfo, module.GetPath());
}

CAudioPluginFilePathsBase::CAudioPluginFilePathsBase(const IPackageInfo* packageInfo, const char* modulePath)
{
    Compute(packageInfo, modulePath);
}

CAudioPluginFilePathsBase::~CAudioPluginFilePathsBase() = default;

void CAudioPluginFilePathsBase::Compute(const IPackageInfo* packageInfo, const char* modulePath)
{
    const CCharString data = Owned(CoreUtilities::GetDataFolderOf(modulePath));
    const CCharString moduleName = Owned(CoreUtilities::GetFileNameWithoutExtension(modulePath));
    // This pointer and the name pointers below may refer to text inside moduleName or the package
    // information, so both must stay alive until Compute ends.
    const char* moduleLevel = AsSingleFileName(moduleName.GetString());

    const char* manufacturer = packageInfo != nullptr ? AsSingleFileName(packageInfo->GetManufacturer()) : "";
    // One test covers three cases: no package information, an empty manufacturer, and a name that
    // AsSingleFileName turned into an empty one.
    if (manufacturer[0] == '\0')
        manufacturer = kDefaultManufacturer;
    const char* packageName = packageInfo != nullptr ? AsSingleFileName(packageInfo->GetName()) : "";
    const char* componentName = packageInfo != nullptr ? AsSingleFileName(packageInfo->GetComponentName()) : "";

    m_dataPath = data;
    const CCharString modelFolder = Joined(data, "Model");
    m_modelFile = Joined(modelFolder, "model.model");
    m_sharedModelFile = Joined(modelFolder, "shared.model");
    m_globalModelFile = Joined(modelFolder, "global.model");
    m_manualFile = Joined(data, "manual.pdf");
    m_aboutFile = Joined(Joined(data, "About"), "about.xml");
    m_presetsPath = AsFolder(Joined(data, "Presets"));
    m_skinsPath = AsFolder(Joined(data, "Skins"));
    m_legalPath = AsFolder(Joined(data, "Legal"));
    m_defaultSkinFile = Joined(m_skinsPath, "default.xml");

    const CCharString appData = Owned(System::GetAppDataFolder());
    const CCharString settings = Owned(System::MakeFolderPath(appData.GetString(), manufacturer, moduleLevel));
    m_globalPreferencesFile = Joined(settings, "global.pref");
    m_userSettingsPath = AsFolder(settings);

    const CCharString documents = Owned(System::GetDocumentsFolder());
    // Settings go by module, user data by package. With package "Echo" and module "EchoFx", the
    // settings folder ends in EchoFx but the user data folder contains Echo, so modules of one
    // package can share presets and skins.
    const char* userLevel = packageName[0] != '\0' ? packageName : moduleLevel;
    const CCharString userBase = Owned(System::MakeFolderPath(documents.GetString(), manufacturer, userLevel));
    m_userDataPath = AsFolder(Joined(userBase, componentName));
    m_userPresetsPath = AsFolder(Joined(m_userDataPath, "Presets"));
    m_userSkinsPath = AsFolder(Joined(m_userDataPath, "Skins"));
    // The parent comes first, so the two folders below find it in place.
    CreateUnder(m_userDataPath);
    CreateUnder(m_userSkinsPath);
    CreateUnder(m_userPresetsPath);

    // An identifier and not a path, so the package and component names go in as given, without
    // AsSingleFileName. Without package information the result is "Tollan Audio__".
    const std::string text = std::string(manufacturer) + "_" + (packageInfo != nullptr ? packageInfo->GetName() : "") +
                             "_" + (packageInfo != nullptr ? packageInfo->GetComponentName() : "");
    m_pluginId = text.c_str();
}

} // namespace Orvex::Audio::Plugin
