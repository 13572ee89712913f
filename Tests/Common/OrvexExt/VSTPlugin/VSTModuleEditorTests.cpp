// The VST 2 player's editor as a host meets it in the module: the editor flag
// and rectangle only for a package with a skin, the rectangle the skin's
// size before any open (the skin naming the application's editor-only
// actions loads).
#include "Common/OrvexExt/VSTPlugin/VSTModuleFixture.h"
#include "Filters/Player/PlayerSkinFixture.h"

#include <gtest/gtest.h>

namespace
{

using VSTTesting::CEffect;
using VSTTesting::CLoadedVst;
using VSTTesting::VSTModuleTest;

TEST_F(VSTModuleTest, OnlyASkinnedPackageHasAnEditorOfItsSkinsSize)
{
    for (const bool skinned : {false, true})
    {
        SCOPED_TRACE(skinned ? "a skin" : "no skin");
        const Halvane::Testing::CPlayerPackageBuilder builder = Export(skinned ? "Skinned" : "Plain");
        if (skinned)
            Halvane::Testing::WritePlayerSkin(builder);
        CLoadedVst loaded(builder.ModulePath());
        CEffect effect(loaded);
        ASSERT_NE(effect.effect, nullptr);
        EXPECT_EQ((effect.effect->flags & effFlagsHasEditor) != 0, skinned);
        ERect* rect = nullptr;
        EXPECT_EQ(effect.Dispatch(effEditGetRect, 0, 0, &rect), skinned ? 1 : 0);
        if (skinned)
        {
            ASSERT_NE(rect, nullptr);
            EXPECT_EQ(rect->right - rect->left, Halvane::Testing::kPlayerSkinWidth);
            EXPECT_EQ(rect->bottom - rect->top, Halvane::Testing::kPlayerSkinHeight);
        }
    }
}

} // namespace
