// The VST 2 player's editor as a host meets it in the module: the editor flag
// and rectangle only for a package with a skin, the rectangle the skin's
// size before any open (the skin naming the application's editor-only
// actions loads, and so does one hosting a plug-in).
#include "Common/OrvexExt/VSTPlugin/VSTModuleFixture.h"
#include "Filters/Player/PlayerSkinFixture.h"

#include <gtest/gtest.h>

namespace
{

using VSTTesting::CEffect;
using VSTTesting::CLoadedVst;
using VSTTesting::VSTModuleTest;

// A skin hosting a plug-in of its own loads too: the module knows the host
// action, the six small "PluginHost::" actions and the VST 2 loader.
TEST_F(VSTModuleTest, OnlyASkinnedPackageHasAnEditorOfItsSkinsSize)
{
    for (const Halvane::Testing::PlayerSkinCase& c : Halvane::Testing::kPlayerSkinCases)
    {
        SCOPED_TRACE(c.name);
        const Halvane::Testing::CPlayerPackageBuilder builder = Export(c.name);
        if (c.write != nullptr)
            c.write(builder);
        CLoadedVst loaded(builder.ModulePath());
        CEffect effect(loaded);
        ASSERT_NE(effect.effect, nullptr);
        const bool skinned = c.write != nullptr;
        EXPECT_EQ((effect.effect->flags & effFlagsHasEditor) != 0, skinned);
        ERect* rect = nullptr;
        EXPECT_EQ(effect.Dispatch(effEditGetRect, 0, 0, &rect), skinned ? 1 : 0);
        if (skinned)
        {
            ASSERT_NE(rect, nullptr);
            EXPECT_EQ(rect->right - rect->left, c.width);
            EXPECT_EQ(rect->bottom - rect->top, c.height);
        }
    }
}

} // namespace
