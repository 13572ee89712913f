/*
 * Tests loading a module through a private copy, using a shared library of the system as the
 * source. Load turns the given copy name into a folder closed to other users, puts the copied file
 * in it and loads that file; Unload, or the end of the object, removes both. The tests put
 * different things at the copy name first: a reserved file, links and a foreign folder. They also
 * tell a failed copy from a failed load, and check the clean-up after each.
 */
#include "Platform/OS/ModuleCopy.h"

#include "Platform/OS/ModulePath.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{

namespace fs = std::filesystem;
using Halvane::Testing::ScopedTempFolder;
using Platform::OS::ModuleCopy;

TEST(ModuleCopyTest, CleansSystemTextForOneLogLine)
{
    struct Case
    {
        const char* text;
        const char* cleaned;
    };
    // "%1" becomes "module" and line breaks are dropped, not turned into spaces, so ":\nno" gives
    // ":no". Other percent signs, as in "100%", "%2" or a final "%", stay as they are.
    const Case cases[] = {
        {"%1 is not a valid application.\r\n", "module is not a valid application."},
        {"cannot open %1:\nno such file", "cannot open module:no such file"},
        {"100% sure %2", "100% sure %2"},
        {"trailing %", "trailing %"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModuleCopy::CleanErrorText(c.text), c.cleaned) << c.text;
    EXPECT_EQ(ModuleCopy::CleanErrorText(nullptr), "");
}

// A shared object of the system stands in for a module.
std::string SystemLibrary()
{
    // std::cbrt is overloaded, so the cast picks the double version to get one definite address.
    // The module holding that address is the library; its path stays empty if it can't be found,
    // which the callers check with an assertion.
    std::string library;
    Platform::OS::GetModulePath(
        Platform::OS::GetModuleContaining(reinterpret_cast<const void*>(static_cast<double (*)(double)>(&std::cbrt))),
        library);
    return library;
}

// The files in the copy's folder; the folder itself must be private.
std::vector<fs::path> PrivateFiles(const std::string& folder)
{
    std::vector<fs::path> files;
    // lstat does not follow links, so a link to a folder would fail the S_ISDIR check. The mask
    // 077 covers the group's and others' permissions: mode 0700 leaves 0, while 0755 leaves 055
    // and fails.
    struct stat status = {};
    EXPECT_EQ(::lstat(folder.c_str(), &status), 0) << folder;
    EXPECT_TRUE(S_ISDIR(status.st_mode)) << folder;
    EXPECT_EQ(status.st_mode & 077, 0u) << "others may not enter " << folder;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        EXPECT_EQ(::lstat(entry.path().c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode)) << entry.path();
        EXPECT_EQ(status.st_mode & 077, 0u) << "others may not read or write " << entry.path();
        files.push_back(entry.path());
    }
    return files;
}

// The copy is loaded as an image of its own, from a folder no other user may
// enter, and goes with the unload.
TEST(ModuleCopyTest, LoadsAPrivateCopyAndDeletesItOnUnload)
{
    const std::string library = SystemLibrary();
    ASSERT_FALSE(library.empty());
    ScopedTempFolder temp;
    const std::string copy = temp / "Hlvcopy.tmp";
    // A one-byte file holds the name beforehand, as a reserved temporary name would. Load has to
    // replace it with a folder of the same name.
    std::ofstream(copy).put('x');
    {
        ModuleCopy module;
        ASSERT_EQ(module.Load(library.c_str(), copy.c_str()), ModuleCopy::LoadResult::Loaded) << module.GetErrorText();
        EXPECT_TRUE(module.IsLoaded());
        EXPECT_EQ(module.GetCopyPath(), copy);
        const std::vector<fs::path> files = PrivateFiles(copy);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(fs::file_size(files[0]), fs::file_size(library));
        void* own = module.FindSymbol("cbrt");
        ASSERT_NE(own, nullptr);
        // The program's own cbrt is at another address, which proves that the copy was mapped as a
        // second image. Had the loader handed back the library already in use, the two would be
        // equal.
        EXPECT_NE(own, reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cbrt)));
        std::string loadedFrom;
        ASSERT_TRUE(Platform::OS::GetModulePath(Platform::OS::GetModuleContaining(own), loadedFrom));
        EXPECT_EQ(fs::path(loadedFrom), files[0]);
        EXPECT_EQ(module.FindSymbol("no_such_symbol_here"), nullptr);
        module.Unload();
        EXPECT_FALSE(module.IsLoaded());
        // After the unload a lookup gives null instead of an address into code that may be gone.
        EXPECT_EQ(module.FindSymbol("cbrt"), nullptr);
        EXPECT_FALSE(fs::exists(fs::symlink_status(copy)));
        EXPECT_TRUE(module.GetCopyPath().empty());
    }
}

// Another user may plant a link at the reserved name before the copy is
// made: the link goes, its target is never written, and the module loads
// from a folder of its own.
TEST(ModuleCopyTest, APlantedLinkAtTheCopyNameIsNotFollowed)
{
    const std::string library = SystemLibrary();
    ASSERT_FALSE(library.empty());
    ScopedTempFolder temp;
    const std::string victim = temp.WriteFile("victim.so", "must survive");
    fs::create_directory(temp / "victim-folder");
    // The targets are a file, a folder and a name that doesn't exist. Following the link would
    // overwrite the first, place the copy in the second or create the third; the checks below look
    // for each of these.
    for (const std::string& target : {victim, temp / "victim-folder", temp / "never-made"})
    {
        SCOPED_TRACE(target);
        const std::string copy = temp / "Hlvplanted.tmp";
        fs::create_symlink(target, copy);
        ModuleCopy module;
        ASSERT_EQ(module.Load(library.c_str(), copy.c_str()), ModuleCopy::LoadResult::Loaded) << module.GetErrorText();
        EXPECT_NE(module.FindSymbol("cbrt"), nullptr);
        EXPECT_FALSE(fs::is_symlink(copy));
        EXPECT_EQ(PrivateFiles(copy).size(), 1u);
        EXPECT_EQ(Halvane::Testing::ReadWholeFile(victim), "must survive");
        EXPECT_TRUE(fs::is_empty(temp / "victim-folder"));
        EXPECT_FALSE(fs::exists(temp / "never-made"));
        module.Unload();
        // exists() on the plain path would follow a link and miss a dangling one, so the name
        // itself is examined.
        EXPECT_FALSE(fs::exists(fs::symlink_status(copy)));
        EXPECT_TRUE(fs::exists(victim));
    }
}

// A folder already at the name may belong to anyone: it is neither used nor
// deleted.
TEST(ModuleCopyTest, AFolderAtTheCopyNameIsLeftAlone)
{
    const std::string library = SystemLibrary();
    ASSERT_FALSE(library.empty());
    ScopedTempFolder temp;
    const std::string copy = temp / "Hlvtaken.tmp";
    fs::create_directory(copy);
    temp.WriteFile("Hlvtaken.tmp/module", "someone else's");
    {
        // The inner block ends the object's life before the foreign file is read again, so the
        // destructor is covered as well as the failed Load.
        ModuleCopy module;
        EXPECT_EQ(module.Load(library.c_str(), copy.c_str()), ModuleCopy::LoadResult::CopyFailed);
        EXPECT_FALSE(module.IsLoaded());
    }
    EXPECT_EQ(Halvane::Testing::ReadWholeFile(temp / "Hlvtaken.tmp/module"), "someone else's");
}

TEST(ModuleCopyTest, FailuresSayWhichStepFailedAndStillDeleteTheCopy)
{
    ScopedTempFolder temp;
    const std::string broken = temp / "broken.x64";
    std::ofstream(broken) << "not an object\n";
    struct Case
    {
        std::string source;
        ModuleCopy::LoadResult result;
    };
    // A missing file and a folder can't be copied. The broken file copies well, being an ordinary
    // text file, and is refused only by the loader.
    const Case cases[] = {
        {temp / "missing.x64", ModuleCopy::LoadResult::CopyFailed},
        {temp.Path().string(), ModuleCopy::LoadResult::CopyFailed},
        {broken, ModuleCopy::LoadResult::LoadFailed},
    };
    for (const Case& c : cases)
    {
        const std::string copy = temp / "Hlvreserved.tmp";
        std::ofstream(copy).put('x');
        {
            ModuleCopy module;
            EXPECT_EQ(module.Load(c.source.c_str(), copy.c_str()), c.result) << c.source;
            EXPECT_FALSE(module.IsLoaded());
            // Only a load failure brings a text from the system; after a failed copy the text is
            // empty, so callers must look at the result and not just at the text.
            EXPECT_EQ(module.GetErrorText().empty(), c.result == ModuleCopy::LoadResult::CopyFailed) << c.source;
            EXPECT_EQ(module.GetErrorText().find('\n'), std::string::npos);
        }
        // The object is gone by now, so the reserved file must be gone too, even where the copy
        // never succeeded.
        EXPECT_FALSE(fs::exists(fs::symlink_status(copy))) << c.source;
    }
    ModuleCopy module;
    EXPECT_EQ(module.Load(broken.c_str(), nullptr), ModuleCopy::LoadResult::CopyFailed);
}

} // namespace
