/*
 * Checks how a module description is built from nothing, a handle or an address, and what it
 * reports when the lookup fails. The default-constructed object describes the running program and
 * is the reference the other forms are compared with. Failed lookups must yield empty strings, not
 * null pointers.
 */
#include "Orvex/System/CModuleInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using Orvex::System::CModuleInfo;
using Orvex::System::ModuleHandle;

void FunctionInThisProgram() {}

TEST(CModuleInfoTest, DescribesTheRunningProgram)
{
    const CModuleInfo program;
    ASSERT_NE(program.GetHandle(), nullptr);
    const std::string path = program.GetPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '/') << path;
    EXPECT_STREQ(program.GetFileName(), "orvex_core_tests");
    // The leading slash makes this match a whole path component, so a name that merely ends in the
    // same 16 characters fails.
    EXPECT_EQ(path.substr(path.size() - std::strlen("/orvex_core_tests")), "/orvex_core_tests");
}

TEST(CModuleInfoTest, EveryWayOfNamingTheProgramAgrees)
{
    const CModuleInfo program;
    // The cast chooses the handle constructor; the address constructor gets its own null below.
    const CModuleInfo nullHandle(static_cast<ModuleHandle>(nullptr));
    const CModuleInfo byHandle(program.GetHandle());
    const CModuleInfo byAddress(reinterpret_cast<const void*>(&FunctionInThisProgram));
    // The framework is linked into this test program, so "this code" is it.
    const CModuleInfo thisCode(static_cast<const void*>(nullptr));

    for (const CModuleInfo* info : {&nullHandle, &byHandle, &byAddress, &thisCode})
    {
        EXPECT_EQ(info->GetHandle(), program.GetHandle());
        EXPECT_STREQ(info->GetPath(), program.GetPath());
        EXPECT_STREQ(info->GetFileName(), program.GetFileName());
    }
}

TEST(CModuleInfoTest, AddressOutsideEveryModuleIsUnknown)
{
    // A local variable lies on the stack, outside the image of any loaded module.
    int onTheStack = 0;
    const CModuleInfo info(static_cast<const void*>(&onTheStack));
    EXPECT_EQ(info.GetHandle(), nullptr);
    EXPECT_STREQ(info.GetPath(), "");
    EXPECT_STREQ(info.GetFileName(), "");
}

TEST(CModuleInfoTest, HandleThatIsNoModuleBaseHasNoPath)
{
    const CModuleInfo program;
    // Going through const char* makes the offset 16 bytes.
    const ModuleHandle inside = reinterpret_cast<ModuleHandle>(reinterpret_cast<const char*>(program.GetHandle()) + 16);
    const CModuleInfo info(inside);
    EXPECT_STREQ(info.GetPath(), "");
    EXPECT_STREQ(info.GetFileName(), "");
}

} // namespace
