/*
 * Decides by path text and then by the real location on disk whether a source may be loaded. The
 * path is first brought to one absolute spelling, joined to the skin folder when relative, and
 * then resolved together with that folder for a prefix comparison; markup is compared whole. Each
 * refusal returns before the output string is written.
 */
#include "Orvex/AppEngine/SkinBindings/SubSkinSourcePolicy.h"

#include "Orvex/AppEngine/SkinBindings/DragDropConnectSupport.h"
#include "Platform/OS/FileSystem.h"

#include <algorithm>
#include <vector>

namespace Orvex::AppEngine
{

bool NormaliseAbsolutePath(const std::string& path, std::string& normalised)
{
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (slashed.empty() || slashed[0] != '/')
        return false;
    std::vector<std::string> parts;
    for (const std::string& part : SplitList(slashed.c_str() + 1, '/'))
    {
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            // With "/a/../../b" the first ".." removes "a" and the second finds nothing left, so
            // the path is refused rather than held at the root.
            if (parts.empty())
                return false;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    normalised.clear();
    for (const std::string& part : parts)
        normalised += "/" + part;
    // No component is left for "/" or "/a/..", which both mean the root.
    if (normalised.empty())
        normalised = "/";
    return true;
}

bool IsAllowedSubSkinSource(std::int32_t sourceType, const char* source, const char* skinFolder,
                            const char* declaredMarkup, std::string& resolved)
{
    if (source == nullptr || source[0] == '\0')
        return false;
    if (sourceType == 1)
    {
        if (declaredMarkup == nullptr || std::string(declaredMarkup) != source)
            return false;
        resolved = source;
        return true;
    }
    if (sourceType != 0 || skinFolder == nullptr || skinFolder[0] == '\0')
        return false;
    std::string folder;
    if (!NormaliseAbsolutePath(skinFolder, folder))
        return false;
    std::string path = source;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path[0] != '/')
        path = folder + "/" + path;
    std::string normalised;
    if (!NormaliseAbsolutePath(path, normalised))
        return false;
    // Checked where the path really leads: by text alone, a link inside the
    // folder ("pages" -> "/etc") would pass. Both sides are resolved, so a
    // skin folder reached through a link still holds its own files.
    std::string real;
    std::string realFolder;
    if (!Platform::OS::ResolvePath(path.c_str(), real) || !Platform::OS::ResolvePath(folder.c_str(), realFolder))
        return false;
    // The closing slash keeps sibling folders apart: with "/skins/a" the prefix is "/skins/a/",
    // which "/skins/ab/x" does not start with. The root already ends in one.
    const std::string prefix = realFolder == "/" ? realFolder : realFolder + "/";
    if (real.compare(0, prefix.size(), prefix) != 0 || real.size() == prefix.size())
        return false;
    resolved = real;
    return true;
}

} // namespace Orvex::AppEngine
