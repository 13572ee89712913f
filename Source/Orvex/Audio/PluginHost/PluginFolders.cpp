/*
 * Works out where plug-ins live on disk and helps to find a module again whose stored path is
 * gone. The default folders come as one ';'-joined string, from an environment variable or from
 * the built-in places that exist. The index search splits a full path into a folder and a relative
 * rest. The check judges the names met while folders are searched, and the two caches, each behind
 * its own mutex, keep earlier finds for the whole process.
 */
#include "Orvex/Audio/PluginHost/PluginFolders.h"

#include "Orvex/CoreUtilities/FolderList.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/FilesAndFolders.h"

#include "Platform/OS/UserFolders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Orvex::Audio::PluginHost
{

namespace
{

std::string Joined(const CoreUtilities::TStringVector<>& folders)
{
    std::string text;
    for (std::int32_t i = 0; i < folders.GetCount(); ++i)
    {
        if (!text.empty())
            text += ';';
        text += folders[i].GetString();
    }
    return text;
}

std::string DefaultFolders(const char* variable, const char* userFolder, const char* localFolder,
                           const char* systemFolder)
{
    CoreUtilities::TStringVector<> folders;
    const char* listed = std::getenv(variable);
    // An empty variable counts as unset. One with content replaces the built-in candidates
    // altogether.
    if (listed != nullptr && listed[0] != '\0')
    {
        CoreUtilities::AddFolders(folders, listed, ':');
        return Joined(folders);
    }
    const std::string home = Platform::OS::GetHomeFolder();
    // Without a home folder the first candidate stays empty and is skipped below; otherwise
    // "/.vst" at the root would be looked up.
    const std::string candidates[] = {home.empty() ? std::string() : home + "/" + userFolder, localFolder,
                                      systemFolder};
    for (const std::string& candidate : candidates)
    {
        if (!candidate.empty() && System::IsFolder(candidate.c_str()))
            CoreUtilities::AddFolders(folders, candidate.c_str(), ';');
    }
    return Joined(folders);
}

} // namespace

std::string GetDefaultVSTFolder()
{
    return DefaultFolders("VST_PATH", ".vst", "/usr/local/lib/vst", "/usr/lib/vst");
}

std::string GetDefaultVST3Folder()
{
    return DefaultFolders("VST3_PATH", ".vst3", "/usr/local/lib/vst3", "/usr/lib/vst3");
}

std::int32_t FindFolderIndexExact(const CoreUtilities::TStringVector<>& folders, Core::CCharString& path)
{
    // Works on a copy, so that a search without a match leaves the caller's path as it was.
    Core::CCharString normalised(path);
    CoreUtilities::NormalizePath(normalised);
    const char* text = normalised.GetString() != nullptr ? normalised.GetString() : "";
    for (std::int32_t i = 0; i < folders.GetCount(); ++i)
    {
        Core::CCharString folder(folders[i]);
        CoreUtilities::NormalizePath(folder);
        // With trailing separators gone, the character after the matched part must be the '/'
        // itself.
        CoreUtilities::RemoveTrailingBackslashes(folder);
        const char* base = folder.GetString() != nullptr ? folder.GetString() : "";
        const std::size_t length = std::strlen(base);
        // The '/' test keeps a folder from matching a longer sibling: "/usr/lib/vst" (12 bytes)
        // takes "/usr/lib/vst/a.so" and gives "a.so", but "/usr/lib/vst3/a.so" has '3' at index
        // 12. A path that names just the folder is no match either. After an equal prefix text
        // holds at least length bytes, so these reads stay within its terminator.
        if (length == 0 || std::strncmp(text, base, length) != 0 || text[length] != '/' || text[length + 1] == '\0')
            continue;
        path = Core::CCharString(text + length + 1);
        return i;
    }
    return -1;
}

CPluginFileSearchCheck::CPluginFileSearchCheck(const char* missingPath, const char* bundleExtension, Probe probe)
    : m_bundleExtension(bundleExtension != nullptr && bundleExtension[0] != '\0' ? std::string(".") + bundleExtension
                                                                                  : std::string()),
      m_probe(std::move(probe))
{
    Core::CCharString name;
    name.Attach(CoreUtilities::GetFileName(missingPath != nullptr ? missingPath : ""));
    Core::CCharString extension;
    extension.Attach(CoreUtilities::GetFileExtension(name.GetString()));
    m_name = name.GetString() != nullptr ? name.GetString() : "";
    m_extension = extension.GetString() != nullptr ? extension.GetString() : "";
    // Half the name without its extension, but at least 2: a 10-byte stem gives 5, a 3-byte stem
    // gives 2.
    m_tolerance = std::max<std::size_t>(2, (m_name.size() - m_extension.size()) / 2);
}

bool CPluginFileSearchCheck::IsPackage(const char*, const char* name)
{
    // Without a bundle extension no folder is a package. The comparison is case-sensitive, so
    // "A.VST3" does not match ".vst3".
    if (m_bundleExtension.empty() || name == nullptr)
        return false;
    Core::CCharString extension;
    extension.Attach(CoreUtilities::GetFileExtension(name));
    return extension.GetString() != nullptr && m_bundleExtension == extension.GetString();
}

bool CPluginFileSearchCheck::Check(const char* folder, const char* name)
{
    if (name == nullptr)
        return false;
    if (!m_probe)
        return m_name == name;
    std::size_t common = 0;
    // A shorter name ends the loop by itself, since its terminator differs from the byte expected
    // there.
    while (common < m_name.size() && m_name[common] == name[common])
        ++common;
    // The common part must exceed the tolerance: with 3, "Reverb" and "Revolver" share only "Rev"
    // and fail, while "Reverb2" shares 6 bytes and goes on.
    if (common <= m_tolerance)
        return false;
    Core::CCharString extension;
    extension.Attach(CoreUtilities::GetFileExtension(name));
    if (m_extension != (extension.GetString() != nullptr ? extension.GetString() : ""))
        return false;
    const std::string candidate = std::string(folder) + "/" + name;
    // The probe comes last, so that only names which passed the cheap comparisons reach it.
    return m_probe(candidate.c_str());
}

bool CPluginPathCache::Lookup(const std::string& missing, std::string& found)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto entry = m_entries.find(missing);
    if (entry == m_entries.end())
        return false;
    // Splicing moves the node without invalidating its iterator, so the map needs no update. The
    // front is the most recently used entry.
    m_order.splice(m_order.begin(), m_order, entry->second);
    found = entry->second->second;
    return true;
}

void CPluginPathCache::Enter(const std::string& missing, const std::string& found)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto entry = m_entries.find(missing);
    if (entry != m_entries.end())
    {
        entry->second->second = found;
        m_order.splice(m_order.begin(), m_order, entry->second);
        return;
    }
    m_order.emplace_front(missing, found);
    m_entries.emplace(missing, m_order.begin());
    while (m_order.size() > kCapacity)
    {
        // The map entry goes first because its key is read from the node that pop_back destroys.
        // List and map hold the same keys at all times outside the lock.
        m_entries.erase(m_order.back().first);
        m_order.pop_back();
    }
}

std::size_t CPluginPathCache::GetCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_order.size();
}

void CPluginPathCache::Clear()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_order.clear();
    m_entries.clear();
}

CPluginPathCache& GetVSTPathCache()
{
    // Built on the first call; the language makes that safe when several threads arrive at once.
    static CPluginPathCache cache;
    return cache;
}

CPluginPathCache& GetVST3PathCache()
{
    static CPluginPathCache cache;
    return cache;
}

} // namespace Orvex::Audio::PluginHost
