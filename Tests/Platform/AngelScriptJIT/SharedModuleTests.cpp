/*
 * Loads the shared module with dlopen, runs its comparison through dlsym and expects no
 * difference, unloading it last because the called code lives inside it.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace
{

TEST(SharedModuleTests, ModuleLoadedWithDlopenRunsTheExamplesOnTheJITAsOnTheVM)
{
    void* module = dlopen(HALVANE_JIT_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    using Compare = int (*)(const char*, int*);
    const auto compare = reinterpret_cast<Compare>(dlsym(module, "HalvaneCompareExampleScripts"));
    ASSERT_NE(nullptr, compare);
    int blocks = 0;
    EXPECT_EQ(0, compare((std::string(HALVANE_TEST_DATA_DIR) + "/../../Resources/dsp-scripts").c_str(), &blocks));
    // Five scripts of 100 blocks each.
    EXPECT_EQ(500, blocks);
    dlclose(module);
}

} // namespace
