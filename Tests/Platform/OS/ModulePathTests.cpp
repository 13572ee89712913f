/*
 * Tests finding the loaded module that contains an address, and the file path of a module given by
 * its base address. The program itself and libm serve as the modules, and an address on the stack
 * as one that lies in none. Paths are compared with what the system reports, and a failed lookup
 * must clear the output string.
 */
#include "Platform/OS/ModulePath.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace
{

using Platform::OS::GetExecutableModule;
using Platform::OS::GetModuleContaining;
using Platform::OS::GetModulePath;

// Does nothing; its address is an address inside the program's image.
void FunctionInThisProgram() {}

std::string ReadLink(const char* link)
{
    // readlink adds no terminating null, so the string is built from the returned length. An error
    // or an empty result gives an empty string.
    char buffer[PATH_MAX + 1];
    const ssize_t length = readlink(link, buffer, PATH_MAX);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ModulePathTest, FindsTheProgramAndItsPath)
{
    const void* program = GetExecutableModule();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(GetModuleContaining(reinterpret_cast<const void*>(&FunctionInThisProgram)), program);

    // Null and the program's base address both name the program, so the two paths must agree.
    std::string byNull;
    std::string byBase;
    ASSERT_TRUE(GetModulePath(nullptr, byNull));
    ASSERT_TRUE(GetModulePath(program, byBase));
    EXPECT_EQ(byNull, ReadLink("/proc/self/exe"));
    EXPECT_EQ(byBase, byNull);
    EXPECT_TRUE(EndsWith(byNull, "/halvane_platform_os_tests")) << byNull;
}

TEST(ModulePathTest, FindsASharedObjectByAnAddressInsideIt)
{
    void* library = dlopen("libm.so.6", RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    const void* cosine = dlsym(library, "cos");
    ASSERT_NE(cosine, nullptr);

    const void* module = GetModuleContaining(cosine);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module, GetExecutableModule());
    std::string path;
    ASSERT_TRUE(GetModulePath(module, path));
    EXPECT_EQ(path[0], '/') << path;
    EXPECT_TRUE(EndsWith(path, "/libm.so.6")) << path;

    // Only the base names a module.
    std::string inside = "untouched";
    // One byte past the base is still inside the module, where GetModuleContaining would find it,
    // but GetModulePath needs the exact base.
    EXPECT_FALSE(GetModulePath(static_cast<const char*>(module) + 1, inside));
    EXPECT_TRUE(inside.empty());
    dlclose(library);
}

TEST(ModulePathTest, AddressesOutsideEveryModuleAreInNone)
{
    int onTheStack = 0;
    EXPECT_EQ(GetModuleContaining(&onTheStack), nullptr);
    EXPECT_EQ(GetModuleContaining(nullptr), nullptr);
    std::string path = "untouched";
    EXPECT_FALSE(GetModulePath(&onTheStack, path));
    EXPECT_TRUE(path.empty());
}

} // namespace
