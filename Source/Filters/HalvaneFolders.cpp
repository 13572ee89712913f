/*
 * Builds the script and user folder paths, expands the macros in stored script paths and reads the
 * parameter limit from the settings file. Paths are edited in a local string and then duplicated,
 * so that the caller's array outlives it; the user folder's array is passed on as received. The
 * limit is looked up under the user folder, bounded, and then cached for the process.
 */
#include "Filters/HalvaneFolders.h"

#include "Filters/HalvaneSettings.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/ModuleDataFolders.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/Serialization/CIniDataObject.h"
#include "Orvex/System/SpecialFolders.h"

#include <memory>
#include <string>
#include <utility>

namespace PluginsFilters
{

namespace
{

const char* OrDefault(const char* name, const char* fallback)
{
    return name != nullptr && name[0] != '\0' ? name : fallback;
}

} // namespace

char* GetFactoryScriptsFolder(const char* dataFolder)
{
    Orvex::Core::CCharString folder(dataFolder != nullptr ? dataFolder : "");
    if (folder.IsEmpty())
        Orvex::CoreUtilities::GetModuleDataFolder(folder);
    Orvex::CoreUtilities::AppendPathComponent(folder, "Resources");
    Orvex::CoreUtilities::AppendPathComponent(folder, "dsp-scripts");
    return folder.Duplicate();
}

char* GetUserFolder(const char* vendor, const char* product)
{
    // Each name falls back on its own: an empty vendor with product "X" gives folder "X" under the
    // default vendor.
    return Orvex::System::GetDocumentsSubFolder(OrDefault(vendor, HalvaneSettings::kMakerName),
                                                OrDefault(product, HalvaneSettings::kProductName));
}

char* GetUserScriptsFolder()
{
    Orvex::Core::CCharString folder(GetUserFolder(nullptr, nullptr), true);
    Orvex::CoreUtilities::AppendPathComponent(folder, "Scripts");
    return folder.Duplicate();
}

char* ExpandScriptPathMacros(const char* path, const char* factoryFolder, const char* userFolder)
{
    std::string text(path != nullptr ? path : "");
    const std::pair<const char*, const char*> macros[] = {{kFactoryScriptsMacro, factoryFolder},
                                                          {kUserScriptsMacro, userFolder}};
    for (const auto& [macro, folder] : macros)
    {
        // The slash belongs to the match, so a macro without one after it stays in the text as it
        // is.
        const std::string prefix = std::string(macro) + "/";
        Orvex::Core::CCharString withSlash(folder != nullptr ? folder : "");
        Orvex::CoreUtilities::EnsureTrailingBackslash(withSlash);
        const std::string replacement(withSlash.GetString());
        for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at))
        {
            text.replace(at, prefix.size(), replacement);
            // Continues behind the inserted folder: a folder that contains its own macro would
            // otherwise be expanded without end. With the user folder "/u",
            // "%USER_SCRIPTS_PATH%/a" becomes "/u/a" and the search resumes at "a".
            at += replacement.size();
        }
    }
    Orvex::Core::CCharString resolved(text.c_str());
    Orvex::CoreUtilities::NormalizePath(resolved);
    Orvex::CoreUtilities::RemoveTrailingBackslashes(resolved);
    return resolved.Duplicate();
}

std::int32_t ReadMaxInputParamsCount(const char* vendor, const char* product)
{
    Orvex::Core::CCharString path(GetUserFolder(vendor, product), true);
    Orvex::CoreUtilities::AppendPathComponent(path, HalvaneSettings::kConfigFileName);

    std::int32_t count = HalvaneSettings::kDefaultMaxInputParamsCount;
    Orvex::Serialization::CIniDataObject config("");
    std::int32_t value = 0;
    // The value is read into its own variable, so a failed load or read leaves the default in
    // place.
    if (config.LoadFile(path.GetString()) && config.ReadInt(HalvaneSettings::kMaxInputParamsCountKey, value))
        count = value;
    // The parameter layout is sized from this count: a negative one would size
    // arrays negatively, a huge one would exhaust memory.
    if (count < 0)
        return HalvaneSettings::kDefaultMaxInputParamsCount;
    // Zero passes both checks and is kept, while -1 gives 48 and 5000 gives 1024.
    if (count > HalvaneSettings::kMaxInputParamsCountLimit)
        return HalvaneSettings::kMaxInputParamsCountLimit;
    return count;
}

std::int32_t GetMaxInputParamsCount(const char* vendor, const char* product)
{
    // A default taken because the file was missing is kept as well, even if the file appears
    // later.
    static const std::int32_t count = ReadMaxInputParamsCount(vendor, product);
    return count;
}

} // namespace PluginsFilters
