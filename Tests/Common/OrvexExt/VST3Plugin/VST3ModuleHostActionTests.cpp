// The VST3 player's bundle hosts plug-ins in its skins: the host action, the
// six small "PluginHost::" actions and the VST 2 loader are known there, so
// a skin naming them loads and the view takes its size.
#include "Common/OrvexExt/VST3Plugin/VST3ModuleFixture.h"
#include "Filters/Player/PlayerSkinFixture.h"
#include "Platform/PluginFormats/Vst3View.h"

#include <gtest/gtest.h>

namespace
{

using namespace OrvexTest::VST3Plugin;

TEST_F(VST3ModuleTest, ASkinHostingAPluginLoadsInTheBundle)
{
    const CPlayerPackageBuilder builder = Export("Hosting", kModuleScripts + "/gain.cxx");
    Halvane::Testing::WritePlayerHostActionSkin(builder);
    CTestHostModule module(Bundle("Hosting"));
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
        EXPECT_EQ(view->getSize(&rect), Steinberg::kResultOk);
        view->release();
        return true;
    });
    ASSERT_TRUE(made);
    EXPECT_EQ(rect.getWidth(), HalvaneTests::kHostActionSkinWidth);
    EXPECT_EQ(rect.getHeight(), HalvaneTests::kHostActionSkinHeight);
    HostTearDown(instance);
    factory->release();
}

} // namespace
