/*
 * Tests loading, counting and freeing plug-in modules with copies of a small shared object whose
 * one function counts its own calls. That counter tells images apart: it goes on while the same
 * image is mapped and starts at 1 in a new one. Loads of the same path share a handle and a count,
 * and each needs its own free. Whether freed modules stay mapped is a setting for the whole
 * process, so tests that change it restore it. Failures leave a text that belongs to the calling
 * thread.
 */
#include "Platform/OS/PluginModule.h"

#include "Support/ScopedTempFolder.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Halvane::Testing::ScopedTempFolder;
using namespace Platform::OS;

// A fresh copy of the test module: a file no other test has loaded.
std::string CopyModule(const std::filesystem::path& destination)
{
    // The parent folders are made first so that a bundle's nested layout can be given as one path.
    // copy_file throws if the destination exists, so a name can be used only once in a temporary
    // folder.
    std::filesystem::create_directories(destination.parent_path());
    std::filesystem::copy_file(HALVANE_COUNTED_TEST_MODULE, destination);
    return destination.string();
}

// Calls the module's counter through a fresh symbol lookup. The counter starts at 1, so -1 can
// only mean that the symbol was not found.
int Touch(void* module)
{
    auto* touch = reinterpret_cast<int (*)()>(FindPluginSymbol(module, "HalvaneCountedTouch"));
    return touch != nullptr ? touch() : -1;
}

TEST(PluginModuleTest, CountsLoadsUntilTheLastFreeUnloads)
{
    ScopedTempFolder temp;
    const std::string path = CopyModule(temp / "counted.so");

    bool newlyLoaded = false;
    void* first = LoadPluginModule(path.c_str(), &newlyLoaded);
    ASSERT_NE(first, nullptr) << GetLastErrorText();
    EXPECT_TRUE(newlyLoaded);
    EXPECT_EQ(GetLastErrorText(), nullptr);
    // The second load of a path gives the same handle, reports that nothing new was loaded and
    // raises the count to 2. The handle therefore has to be freed twice.
    void* second = LoadPluginModule(path.c_str(), &newlyLoaded);
    EXPECT_EQ(second, first);
    EXPECT_FALSE(newlyLoaded);
    EXPECT_EQ(GetModuleLoadCount(first), 2);
    // One image: both loads share its state.
    EXPECT_EQ(Touch(first), 1);
    EXPECT_EQ(Touch(second), 2);

    EXPECT_TRUE(FreePluginModule(second));
    EXPECT_EQ(GetModuleLoadCount(first), 1);
    EXPECT_EQ(Touch(first), 3);
    EXPECT_TRUE(FreePluginModule(first));
    EXPECT_EQ(GetModuleLoadCount(first), 0);
    EXPECT_EQ(GetLastErrorText(), nullptr);

    // Gone: the next load is new again; a new image with new state unless
    // the build keeps modules mapped.
    void* again = LoadPluginModule(path.c_str(), &newlyLoaded);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(newlyLoaded);
    // The old image was touched three times. If it stayed mapped the counter goes on to 4; if it
    // was unmapped, the new image starts again at 1.
    EXPECT_EQ(Touch(again), PluginModulesStayMapped() ? 4 : 1);
    EXPECT_TRUE(FreePluginModule(again));
    // The count is already 0, so a further free is refused and does not make it negative.
    EXPECT_FALSE(FreePluginModule(again));
}

// A freed module's code still belongs to its file while modules are kept
// mapped (by default under the sanitizers, so that a leak it made names it
// whenever the host let go of it); otherwise it leaves with its last free.
TEST(PluginModuleTest, AFreedModuleStaysMappedExactlyWhileModulesAreKept)
{
    // The setting is shared by the whole process. Its value is saved here and put back at the end,
    // so later tests see the build's default.
    const bool byDefault = PluginModulesStayMapped();
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(byDefault);
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    EXPECT_TRUE(byDefault);
#endif
#endif
    ScopedTempFolder temp;
    for (const bool keep : {false, true})
    {
        SetPluginModulesStayMapped(keep);
        // Each round uses its own file name, so the image of one can't be mistaken for that of the
        // other.
        const std::string path = CopyModule(temp / (keep ? "kept.so" : "let-go.so"));
        void* module = LoadPluginModule(path.c_str());
        ASSERT_NE(module, nullptr) << GetLastErrorText();
        void* touch = FindPluginSymbol(module, "HalvaneCountedTouch");
        ASSERT_NE(touch, nullptr);
        EXPECT_TRUE(FreePluginModule(module));
        EXPECT_EQ(GetModuleLoadCount(module), 0);
        Dl_info info{};
        // dladdr returns 0 when no mapped object holds the address. The function's address is only
        // looked up, not called, since its code may be gone by now.
        const bool mapped = dladdr(touch, &info) != 0 && info.dli_fname != nullptr;
        EXPECT_EQ(mapped, keep) << path;
        if (mapped)
        {
            EXPECT_EQ(std::filesystem::path(info.dli_fname), std::filesystem::path(path));
        }
    }
    SetPluginModulesStayMapped(byDefault);
}

// A module that keeps itself loaded stays mapped after its last free, even
// where freed modules go; the program and an address in no module answer
// as they are.
TEST(PluginModuleTest, AModuleKeptLoadedOutlivesItsLastFree)
{
    const bool byDefault = PluginModulesStayMapped();
    // With the setting off, only KeepModuleLoaded can account for the module still being mapped
    // after its free.
    SetPluginModulesStayMapped(false);
    ScopedTempFolder temp;
    const std::string path = CopyModule(temp / "kept-by-itself.so");
    void* module = LoadPluginModule(path.c_str());
    ASSERT_NE(module, nullptr) << GetLastErrorText();
    void* touch = FindPluginSymbol(module, "HalvaneCountedTouch");
    ASSERT_NE(touch, nullptr);
    // An address inside the module is enough; the handle is not needed.
    EXPECT_TRUE(KeepModuleLoaded(touch));
    EXPECT_EQ(Touch(module), 1);
    EXPECT_TRUE(FreePluginModule(module));
    EXPECT_EQ(GetModuleLoadCount(module), 0);
    Dl_info info{};
    ASSERT_NE(dladdr(touch, &info), 0);
    EXPECT_EQ(std::filesystem::path(info.dli_fname), std::filesystem::path(path));
    // The same image: its counter went on.
    EXPECT_EQ(reinterpret_cast<int (*)()>(touch)(), 2);
    EXPECT_TRUE(KeepModuleLoaded(reinterpret_cast<const void*>(&CopyModule))) << "the program";
    int onTheStack = 0;
    EXPECT_FALSE(KeepModuleLoaded(&onTheStack));
    EXPECT_FALSE(KeepModuleLoaded(nullptr));
    SetPluginModulesStayMapped(byDefault);
}

TEST(PluginModuleTest, ABundleLoadsItsSharedObjectAndAFileNamedLikeOneLoadsItself)
{
    ScopedTempFolder temp;
    // A bundle is a folder whose shared object lies under Contents and the architecture's folder
    // and bears the bundle's name: P.vst3 leads to P.so. F.vst3 is a plain file with the same
    // ending, so the ending alone must not decide how a path is loaded.
    const std::string inside = CopyModule(temp.Path() / "P.vst3" / "Contents" / "x86_64-linux" / "P.so");
    const std::string file = CopyModule(temp / "F.vst3");
    const struct
    {
        std::string path;
        std::string loads;
    } cases[] = {{temp / "P.vst3", inside}, {temp / "P.vst3/", inside}, {file, file}};
    // The slash after "P.vst3/" must not change which file is found. As each case frees its
    // module, the count is 1 again for the next path to the same file.
    for (const auto& c : cases)
    {
        void* module = LoadPluginModule(c.path.c_str());
        ASSERT_NE(module, nullptr) << c.path << ": " << GetLastErrorText();
        EXPECT_EQ(GetModuleLoadCount(module), 1) << c.path;
        Dl_info info{};
        ASSERT_NE(dladdr(FindPluginSymbol(module, "HalvaneCountedTouch"), &info), 0) << c.path;
        EXPECT_EQ(std::filesystem::path(info.dli_fname), std::filesystem::path(c.loads)) << c.path;
        EXPECT_TRUE(FreePluginModule(module));
    }
}

TEST(PluginModuleTest, FailuresGiveNullAndOneLineNamingTheCause)
{
    ScopedTempFolder temp;
    // This bundle has no shared object, so the error is expected to name the file looked for,
    // Empty.so, and not just the bundle.
    std::filesystem::create_directories(temp.Path() / "Empty.vst3" / "Contents");
    std::ofstream(temp.Path() / "broken.so") << "not an object\n";
    struct Case
    {
        std::string path;
        std::string mentions;
    };
    const Case cases[] = {
        {temp / "missing.so", temp / "missing.so"},
        {temp / "Empty.vst3", "Empty.so"},
        {temp / "broken.so", temp / "broken.so"},
        {"", "no module path"},
    };
    for (const Case& c : cases)
    {
        // Starts as true so that the check below proves that a failed load writes false, instead
        // of leaving the flag alone.
        bool newlyLoaded = true;
        EXPECT_EQ(LoadPluginModule(c.path.c_str(), &newlyLoaded), nullptr) << c.path;
        EXPECT_FALSE(newlyLoaded) << c.path;
        const char* text = GetLastErrorText();
        ASSERT_NE(text, nullptr) << c.path;
        EXPECT_NE(std::string(text).find(c.mentions), std::string::npos) << text;
        EXPECT_EQ(std::string(text).find('\n'), std::string::npos) << text;
    }
    EXPECT_EQ(LoadPluginModule(nullptr), nullptr);
    EXPECT_FALSE(FreePluginModule(nullptr));
    EXPECT_EQ(GetModuleLoadCount(nullptr), 0);
    int notAModule = 0;
    EXPECT_FALSE(FreePluginModule(&notAModule));
    EXPECT_EQ(FindPluginSymbol(nullptr, "HalvaneCountedTouch"), nullptr);

    // A success clears the thread's failure; another thread's failure is its own.
    const std::string path = CopyModule(temp / "counted.so");
    void* module = LoadPluginModule(path.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetLastErrorText(), nullptr);
    // A failed symbol lookup also sets the thread's error text, which the successful free further
    // down clears again.
    EXPECT_EQ(FindPluginSymbol(module, "NoSuchSymbol"), nullptr);
    EXPECT_NE(GetLastErrorText(), nullptr);
    std::thread([] { EXPECT_EQ(GetLastErrorText(), nullptr); }).join();
    EXPECT_TRUE(FreePluginModule(module));
    EXPECT_EQ(GetLastErrorText(), nullptr);
}

TEST(PluginModuleTest, ConcurrentLoadsAndFreesKeepTheCountExact)
{
    HalvaneTests::CWatchdog watchdog;
    ScopedTempFolder temp;
    const std::string path = CopyModule(temp / "counted.so");
    // This load is held throughout, so the count can't fall to 0 while the threads run. Every load
    // in them must then return this handle, and none may report a new module.
    void* held = LoadPluginModule(path.c_str());
    ASSERT_NE(held, nullptr);

    constexpr int kThreads = 4;
    constexpr int kRounds = 1000;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round)
            {
                bool newlyLoaded = true;
                void* module = LoadPluginModule(path.c_str(), &newlyLoaded);
                // A thread holds its own load at this point besides the outer one, so the count is
                // at least 2; the other threads may raise it further. Threads only add to the
                // atomic counter, and the main thread checks it after joining them.
                if (module != held || newlyLoaded || GetModuleLoadCount(module) < 2 || !FreePluginModule(module))
                    ++failures;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // After 4 * 1000 balanced pairs only the outer load is left. A lost update in either direction
    // would show here as a count other than 1.
    EXPECT_EQ(GetModuleLoadCount(held), 1);
    EXPECT_TRUE(FreePluginModule(held));
    EXPECT_EQ(GetModuleLoadCount(held), 0);
}

} // namespace
