#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/TStringVector.h"
#include "Orvex/System/IFindFileCheck.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Orvex::Audio::PluginHost
{

// The VST 2 plug-in folders joined with ';': those of $VST_PATH
// (':'-separated) when it is set, else whichever of ~/.vst,
// /usr/local/lib/vst and /usr/lib/vst exist; empty when there are none.
// Reads the environment: any thread while nothing changes it.
std::string GetDefaultVSTFolder();
// The same for VST3 with $VST3_PATH, ~/.vst3, /usr/local/lib/vst3 and
// /usr/lib/vst3.
std::string GetDefaultVST3Folder();

// Index of the first folder that holds the path byte for byte (file names
// compare case-sensitively here), the path becoming relative to it; -1, path
// unchanged, when none does. Both sides are normalised first.
std::int32_t FindFolderIndexExact(const CoreUtilities::TStringVector<>& folders, Core::CCharString& path);

// What the search for a moved plug-in file accepts in the plug-in folders.
// Without a probe: the missing path's file name, byte for byte. With one: a
// similar name (a common leading part longer than a tolerance of
// max(2, stem length / 2) bytes) with the same extension, byte for byte,
// that the probe accepts; the probe goes through the format's load check, so
// a stranger's module never runs its code here unchecked. With a bundle
// extension ("vst3"), a folder with that extension is one file: matched by its name,
// never walked into. The thread that searches.
class CPluginFileSearchCheck : public System::IFindFileCheck
{
public:
    using Probe = std::function<bool(const char* path)>;

    CPluginFileSearchCheck(const char* missingPath, const char* bundleExtension, Probe probe = Probe());

    bool Check(const char* folder, const char* name) override;
    bool IsPackage(const char* folder, const char* name) override;

    std::size_t GetTolerance() const { return m_tolerance; }

private:
    std::string m_name;
    std::string m_extension;
    std::string m_bundleExtension;
    std::size_t m_tolerance = 2;
    Probe m_probe;
};

// Where a plug-in file that a project names but that is missing was last
// found: at most kCapacity entries, the least recently used dropped first.
// Process-wide instances below; any thread (one mutex guards each).
class CPluginPathCache
{
public:
    static constexpr std::size_t kCapacity = 64;

    // The found path of that missing path, now the most recently used; false
    // when there is no entry.
    bool Lookup(const std::string& missing, std::string& found);
    // Enters or updates the entry as the most recently used.
    void Enter(const std::string& missing, const std::string& found);
    std::size_t GetCount() const;
    void Clear();

private:
    using Order = std::list<std::pair<std::string, std::string>>;

    mutable std::mutex m_mutex;
    Order m_order;
    std::unordered_map<std::string, Order::iterator> m_entries;
};

CPluginPathCache& GetVSTPathCache();
CPluginPathCache& GetVST3PathCache();

} // namespace Orvex::Audio::PluginHost
