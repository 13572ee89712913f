#include "Platform/Raster/PrivateFonts.h"

#include "Platform/Raster/FontConfigLock.h"

#include <map>
#include <string>

#include <fontconfig/fontconfig.h>

namespace Platform::Raster
{

namespace
{

// The private font files by path with how often each was added; guarded by
// the font lock.
std::map<std::string, int>& PrivateFontCounts()
{
    static std::map<std::string, int> counts;
    return counts;
}

// The number of faces fontconfig reads from the file.
int CountFaces(const char* path)
{
    FcFontSet* faces = FcFontSetCreate();
    if (faces == nullptr)
        return 0;
    const unsigned int count = FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(path), static_cast<unsigned int>(-1),
                                                  nullptr, nullptr, faces);
    FcFontSetDestroy(faces);
    return static_cast<int>(count);
}

} // namespace

std::mutex& FontLock()
{
    static std::mutex lock;
    return lock;
}

bool AddPrivateFontFile(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    std::lock_guard<std::mutex> guard(FontLock());
    if (CountFaces(path) == 0)
        return false;
    auto& counts = PrivateFontCounts();
    auto entry = counts.find(path);
    if (entry != counts.end())
    {
        ++entry->second;
        return true;
    }
    if (FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path)) == FcFalse)
        return false;
    counts.emplace(path, 1);
    return true;
}

int RemovePrivateFontFile(const char* path)
{
    if (path == nullptr)
        return 0;
    std::lock_guard<std::mutex> guard(FontLock());
    auto& counts = PrivateFontCounts();
    auto entry = counts.find(path);
    if (entry == counts.end())
        return 0;
    if (--entry->second > 0)
        return 1;
    counts.erase(entry);
    // Fontconfig cannot take one file out of its application set: the set
    // is made again from the files still wanted.
    FcConfigAppFontClear(nullptr);
    for (const auto& [remaining, count] : counts)
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(remaining.c_str()));
    return 1;
}

} // namespace Platform::Raster
