#include "Platform/OS/PluginModule.h"

#include "Platform/OS/FileSystem.h"
#include "Platform/OS/ModuleCopy.h"
#include "Platform/OS/ModulePath.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <dlfcn.h>
#include <link.h>

namespace Platform::OS
{

namespace
{

// The system keeps no count a caller can read, so loads made here are
// counted here, per handle.
struct LoadCounts
{
    std::mutex lock;
    std::unordered_map<void*, std::int32_t> counts;
};

LoadCounts& Counts()
{
    // Never destroyed: modules may be freed by other modules' finalisers.
    static LoadCounts* const counts = new LoadCounts;
    return *counts;
}

struct LastError
{
    std::string text;
    bool set = false;
};

thread_local LastError t_lastError;

void Succeed()
{
    t_lastError.set = false;
    t_lastError.text.clear();
}

void Fail(const std::string& text)
{
    t_lastError.text = text;
    t_lastError.set = true;
}

// The loader's own text, taken at once: the next loader call replaces it.
void FailFromLoader(const char* fallback)
{
    const char* text = dlerror();
    Fail(text != nullptr ? ModuleCopy::CleanErrorText(text) : std::string(fallback));
}

// Under the sanitizers a module stays mapped until the process ends: a
// leak it made is then reported, and suppressed, under its own name rather
// than as an unknown module, whenever the host lets go of it. So does every
// object it brought in: a plug-in may load libraries of its own (a shared
// core, a drawing back end) and let go of them at any time, even from its
// finalisers at exit, before the leak check runs.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer) || __has_feature(thread_sanitizer) ||          \
    __has_feature(memory_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif

std::atomic<bool> g_keepModulesMapped{kSanitizedBuild};

int LoadFlags()
{
    return RTLD_NOW | RTLD_LOCAL | (g_keepModulesMapped.load() ? RTLD_NODELETE : 0);
}

int CollectObjectName(dl_phdr_info* info, std::size_t, void* names)
{
    if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
        static_cast<std::vector<std::string>*>(names)->emplace_back(info->dlpi_name);
    return 0;
}

// Marks every object in the process as never unloaded, once each.
void PinLoadedObjects()
{
    if (!g_keepModulesMapped.load())
        return;
    std::vector<std::string> names;
    // Collected first: the loader's own lock is held during the walk.
    dl_iterate_phdr(CollectObjectName, &names);
    static std::mutex lock;
    static auto* const pinned = new std::unordered_set<std::string>;
    std::lock_guard<std::mutex> guard(lock);
    for (const std::string& name : names)
    {
        if (!pinned->insert(name).second)
            continue;
        if (void* object = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(object);
    }
    dlerror();
}

// The loads made here before this one.
std::int32_t CountLoad(void* module)
{
    LoadCounts& counts = Counts();
    std::lock_guard<std::mutex> guard(counts.lock);
    return counts.counts[module]++;
}

} // namespace

bool KeepModuleLoaded(const void* address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return false;
    // The program itself is never unloaded.
    if (info.dli_fbase == GetExecutableModule())
        return true;
    void* object = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    if (object == nullptr)
    {
        dlerror();
        return false;
    }
    dlclose(object);
    return true;
}

std::string PluginModuleFile(const char* path)
{
    std::string file(path);
    while (file.size() > 1 && file.back() == '/')
        file.pop_back();
    constexpr const char kBundleSuffix[] = ".vst3";
    constexpr std::size_t kSuffixLength = sizeof(kBundleSuffix) - 1;
    if (file.size() <= kSuffixLength || file.compare(file.size() - kSuffixLength, kSuffixLength, kBundleSuffix) != 0 ||
        !IsDirectory(file.c_str()))
        return path;
    const std::size_t slash = file.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = file.substr(start, file.size() - start - kSuffixLength);
    return file + "/Contents/x86_64-linux/" + name + ".so";
}

void* LoadPluginModule(const char* path, bool* newlyLoaded)
{
    if (newlyLoaded != nullptr)
        *newlyLoaded = false;
    if (path == nullptr || path[0] == '\0')
    {
        Fail("no module path");
        return nullptr;
    }
    const std::string file = PluginModuleFile(path);
    dlerror();
    void* module = dlopen(file.c_str(), LoadFlags());
    if (module == nullptr)
    {
        FailFromLoader(("cannot load " + file).c_str());
        return nullptr;
    }
    // New by the count kept here, not by the loader's: a module kept mapped
    // after its last free is new again, and the first load starts it in both
    // builds alike.
    PinLoadedObjects();
    const std::int32_t before = CountLoad(module);
    if (newlyLoaded != nullptr)
        *newlyLoaded = before == 0;
    Succeed();
    return module;
}

bool FreePluginModule(void* module)
{
    if (module == nullptr)
    {
        Fail("no module");
        return false;
    }
    {
        // Counted down before the system lets go, so that a concurrent load
        // of the same file never finds a count the module no longer has.
        LoadCounts& counts = Counts();
        std::lock_guard<std::mutex> guard(counts.lock);
        const auto found = counts.counts.find(module);
        if (found == counts.counts.end())
        {
            Fail("the module was not loaded as a plug-in module");
            return false;
        }
        if (--found->second == 0)
            counts.counts.erase(found);
    }
    PinLoadedObjects();
    dlerror();
    if (dlclose(module) != 0)
    {
        FailFromLoader("cannot free the module");
        return false;
    }
    Succeed();
    return true;
}

void* FindPluginSymbol(void* module, const char* name)
{
    if (module == nullptr || name == nullptr)
    {
        Fail("no module or no symbol name");
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(module, name);
    if (symbol == nullptr)
    {
        FailFromLoader((std::string("no symbol ") + name).c_str());
        return nullptr;
    }
    Succeed();
    return symbol;
}

std::int32_t GetModuleLoadCount(void* module)
{
    if (module == nullptr)
        return 0;
    LoadCounts& counts = Counts();
    std::lock_guard<std::mutex> guard(counts.lock);
    const auto found = counts.counts.find(module);
    return found != counts.counts.end() ? found->second : 0;
}

bool PluginModulesStayMapped()
{
    return g_keepModulesMapped.load();
}

void SetPluginModulesStayMapped(bool keep)
{
    g_keepModulesMapped.store(keep);
}

const char* GetLastErrorText()
{
    return t_lastError.set ? t_lastError.text.c_str() : nullptr;
}

} // namespace Platform::OS

namespace Platform::OS
{

void SetLastErrorText(const char* text)
{
    if (text == nullptr)
        Succeed();
    else
        Fail(text);
}

} // namespace Platform::OS
