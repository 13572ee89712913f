#include "SkinHostTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace SkinHostTest
{
namespace
{

std::vector<std::int32_t> RootWidths(Orvex::AppEngine::CGUISkinWidget& widget)
{
    std::vector<std::int32_t> widths;
    Orvex::GUI::ILightWidget* root = widget.GetRootLightWidget();
    for (std::size_t i = 0; i < root->GetChildCount(); ++i)
        widths.push_back(root->GetChildAt(i)->GetSize().width);
    return widths;
}

// The collection items' documents are the registered item holders: their
// widgets go where the items stand, leave with them, and the whole skin
// unloads with its window shown or not.
TEST(SkinItemHolder, CollectionItemsComeAndGoInPlace)
{
    for (const bool shown : {false, true})
    {
        CSkinWidgetFixture f;
        ASSERT_TRUE(f.widget->LoadSkinText(R"(<SKIN><ROW>
    <WIDGET width="1" height="5"/>
    <COLLECTION id="x" count="3" exposed="true"><WIDGET id="$item_id$.w" width="1$item_index$" height="5"/></COLLECTION>
    <WIDGET width="2" height="5"/>
    </ROW></SKIN>)",
                                           1.0));
        if (shown)
            ASSERT_TRUE(f.Show());
        EXPECT_EQ(RootWidths(*f.widget), (std::vector<std::int32_t>{1, 10, 11, 12, 2})) << shown;
        auto* count = f.Param("x.count");
        ASSERT_NE(count, nullptr);
        count->SetValue(1.0);
        EXPECT_EQ(RootWidths(*f.widget), (std::vector<std::int32_t>{1, 10, 2})) << shown;
        count->SetValue(2.0);
        EXPECT_EQ(RootWidths(*f.widget), (std::vector<std::int32_t>{1, 10, 11, 2})) << shown;
        f.widget->UnloadSkin();
        EXPECT_EQ(f.widget->GetRootLightWidget()->GetChildCount(), 0U) << shown;
    }
}

} // namespace
} // namespace SkinHostTest
