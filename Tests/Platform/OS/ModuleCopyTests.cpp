#include "Platform/OS/ModuleCopy.h"

#include "Platform/OS/ModulePath.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using Halvane::Testing::ScopedTempFolder;
using Platform::OS::ModuleCopy;

TEST(ModuleCopyTest, CleansSystemTextForOneLogLine)
{
    struct Case
    {
        const char* text;
        const char* cleaned;
    };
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

// A shared object of the system stands in for a module: the copy is loaded
// as an image of its own and goes with the unload.
TEST(ModuleCopyTest, LoadsAPrivateCopyAndDeletesItOnUnload)
{
    std::string library;
    ASSERT_TRUE(Platform::OS::GetModulePath(
        Platform::OS::GetModuleContaining(reinterpret_cast<const void*>(static_cast<double (*)(double)>(&std::cbrt))),
        library));
    ScopedTempFolder temp;
    const std::string copy = temp / "Hlvcopy.tmp";
    std::ofstream(copy).put('x');
    {
        ModuleCopy module;
        ASSERT_EQ(module.Load(library.c_str(), copy.c_str()), ModuleCopy::LoadResult::Loaded) << module.GetErrorText();
        EXPECT_TRUE(module.IsLoaded());
        EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(library));
        void* own = module.FindSymbol("cbrt");
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cbrt)));
        EXPECT_EQ(module.FindSymbol("no_such_symbol_here"), nullptr);
        module.Unload();
        EXPECT_FALSE(module.IsLoaded());
        EXPECT_EQ(module.FindSymbol("cbrt"), nullptr);
        EXPECT_FALSE(std::filesystem::exists(copy));
    }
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
            EXPECT_EQ(module.GetErrorText().empty(), c.result == ModuleCopy::LoadResult::CopyFailed) << c.source;
            EXPECT_EQ(module.GetErrorText().find('\n'), std::string::npos);
        }
        EXPECT_FALSE(std::filesystem::exists(copy)) << c.source;
    }
    ModuleCopy module;
    EXPECT_EQ(module.Load(broken.c_str(), nullptr), ModuleCopy::LoadResult::CopyFailed);
}

} // namespace
