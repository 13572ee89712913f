#include "Platform/OS/PluginModule.h"

#include "Platform/OS/FileSystem.h"
#include "Platform/OS/ModuleCopy.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include <dlfcn.h>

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


void CountLoad(void* module)
{
    LoadCounts& counts = Counts();
    std::lock_guard<std::mutex> guard(counts.lock);
    ++counts.counts[module];
}

} // namespace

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
    void* module = nullptr;
    if (newlyLoaded != nullptr)
    {
        // Already in the process: that image, one more reference.
        module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        *newlyLoaded = module == nullptr;
        dlerror();
    }
    if (module == nullptr)
        module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        FailFromLoader(("cannot load " + file).c_str());
        if (newlyLoaded != nullptr)
            *newlyLoaded = false;
        return nullptr;
    }
    CountLoad(module);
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
