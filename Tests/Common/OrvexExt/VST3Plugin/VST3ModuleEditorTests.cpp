// The VST3 player's editor as a host meets it in the module: a view only for
// a package with a skin, of the skin's size (the skin naming the
// application's editor-only actions loads).
#include "Common/OrvexExt/VST3Plugin/VST3ModuleFixture.h"
#include "Filters/Player/PlayerSkinFixture.h"
#include "Platform/PluginFormats/Vst3View.h"

#include <gtest/gtest.h>

namespace
{

using namespace OrvexTest::VST3Plugin;

TEST_F(VST3ModuleTest, OnlyASkinnedPackageOffersAViewOfItsSkinsSize)
{
    for (const bool skinned : {false, true})
    {
        SCOPED_TRACE(skinned ? "a skin" : "no skin");
        const std::string name = skinned ? "Skinned" : "Plain";
        const CPlayerPackageBuilder builder = Export(name, kModuleScripts + "/gain.cxx");
        if (skinned)
            Halvane::Testing::WritePlayerSkin(builder);
        CTestHostModule module(Bundle(name));
        ASSERT_TRUE(module.IsLoaded());
        Steinberg::IPluginFactory* factory = module.getFactory();
        CTestHostInstance instance;
        ASSERT_TRUE(main.Call([&] { return instance.Create(*factory); }));
        HostSetUp(instance, nullptr);
        Steinberg::ViewRect rect{};
        const bool made = main.Call([&] {
            Steinberg::IPlugView* view = instance.controller->createView(Vst::ViewType::kEditor);
            if (view == nullptr)
                return false;
            EXPECT_EQ(view->isPlatformTypeSupported(Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultOk);
            EXPECT_EQ(view->getSize(&rect), Steinberg::kResultOk);
            view->release();
            return true;
        });
        EXPECT_EQ(made, skinned);
        if (skinned)
        {
            EXPECT_EQ(rect.getWidth(), Halvane::Testing::kPlayerSkinWidth);
            EXPECT_EQ(rect.getHeight(), Halvane::Testing::kPlayerSkinHeight);
        }
        HostTearDown(instance);
        factory->release();
    }
}

} // namespace
