// The VST 2 player's module hosts plug-ins in its skins: the host action, the
// six small "PluginHost::" actions and the VST 2 loader are known there, so
// a skin naming them loads and the editor takes its size.
#include "Common/OrvexExt/VSTPlugin/VSTModuleFixture.h"
#include "Filters/Player/PlayerSkinFixture.h"

#include <gtest/gtest.h>

namespace
{

using VSTTesting::CEffect;
using VSTTesting::CLoadedVst;
using VSTTesting::VSTModuleTest;

TEST_F(VSTModuleTest, ASkinHostingAPluginLoadsInTheModule)
{
    const Halvane::Testing::CPlayerPackageBuilder builder = Export("Hosting");
    Halvane::Testing::WritePlayerHostActionSkin(builder);
    CLoadedVst loaded(builder.ModulePath());
    CEffect effect(loaded);
    ASSERT_NE(effect.effect, nullptr);
    ERect* rect = nullptr;
    ASSERT_EQ(effect.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, HalvaneTests::kHostActionSkinWidth);
    EXPECT_EQ(rect->bottom - rect->top, HalvaneTests::kHostActionSkinHeight);
}

} // namespace
