// The VST3 player's editor as a host meets it in the module: a view only for
// a package with a skin, of the skin's size (the skin naming the
// application's editor-only actions loads, and so does one hosting a
// plug-in: the bundle knows the host action, the six small "PluginHost::"
// actions and the VST 2 loader).
#include "Common/OrvexExt/VST3Plugin/VST3ModuleFixture.h"
#include "Filters/Player/PlayerSkinFixture.h"
#include "Platform/PluginFormats/Vst3View.h"

#include <gtest/gtest.h>

namespace
{

using namespace OrvexTest::VST3Plugin;

TEST_F(VST3ModuleTest, OnlyASkinnedPackageOffersAViewOfItsSkinsSize)
{
    for (const Halvane::Testing::PlayerSkinCase& c : Halvane::Testing::kPlayerSkinCases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const bool skinned = c.write != nullptr;
        const CPlayerPackageBuilder builder = Export(name, kModuleScripts + "/gain.cxx");
        if (skinned)
            c.write(builder);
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
            EXPECT_EQ(rect.getWidth(), c.width);
            EXPECT_EQ(rect.getHeight(), c.height);
        }
        HostTearDown(instance);
        factory->release();
    }
}

} // namespace
