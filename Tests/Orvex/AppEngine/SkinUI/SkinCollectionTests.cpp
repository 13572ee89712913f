#include "SkinUITestSupport.h"

#include "Orvex/DataModel/ICollection.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Support/CTestSubSkinLightWidget.h"

namespace SkinUITest
{
namespace
{

// A skin with the test makers registered; widgets are told apart by width.
struct CCollectionFixture : Orvex::Testing::CTestSkinMakersFirst, CSkinUIFixture
{
    bool Load(const char* text)
    {
        const bool loaded = factory.LoadSkinText(text);
        EXPECT_TRUE(loaded) << ::testing::PrintToString(Messages());
        return loaded;
    }
    // The widths of the host root's light children, in order.
    std::vector<std::int32_t> RootWidths()
    {
        std::vector<std::int32_t> widths;
        for (std::size_t i = 0; i < host.root->GetChildCount(); ++i)
            widths.push_back(host.root->GetChildAt(i)->GetSize().width);
        return widths;
    }
    template <typename T>
    T* Find(const char* id)
    {
        Orvex::Runtime::IDynamicObject* object = host.model.GetObjectsDictionary().GetObject(id);
        return object != nullptr ? static_cast<T*>(object->GetObject(Orvex::Runtime::TTypeTraits<T>::GetGUID()))
                                 : nullptr;
    }

};

const char* const kRowSkin = R"(<SKIN><ROW id="r">
    <WIDGET width="1" height="5"/>
    <COLLECTION id="x" count="3" exposed="true">
        <WIDGET id="$item_id$.w" width="1$item_index$" height="5" drag_source_ids="$item_id$.w.mouse_over"/>
    </COLLECTION>
    <WIDGET width="2" height="5"/>
    </ROW></SKIN>)";

TEST(SkinCollections, ItemsFollowThePredecessorInOrder)
{
    CCollectionFixture f;
    ASSERT_TRUE(f.Load(kRowSkin));
    EXPECT_EQ(f.RootWidths(), (std::vector<std::int32_t>{1, 10, 11, 12, 2}));
    for (const char* id : {"x[0].w.mouse_over", "x[1].w.mouse_over", "x[2].w.mouse_over"})
        EXPECT_TRUE(f.Has(id)) << id;
    EXPECT_FALSE(f.Has("x[].w.mouse_over")) << "the prototype item is gone";
    for (Orvex::Testing::CTestSkinItemHolder* holder : f.makers.holders)
        EXPECT_TRUE(holder->enabled);
}

TEST(SkinCollections, ShrinkingRemovesTheLastItemsWidgetsAndIds)
{
    CCollectionFixture f;
    ASSERT_TRUE(f.Load(kRowSkin));
    auto* count = f.Find<Orvex::DataModel::ICaptureParam>("x.count");
    ASSERT_NE(count, nullptr);
    count->SetValue(1.0);
    EXPECT_EQ(f.RootWidths(), (std::vector<std::int32_t>{1, 10, 2}));
    EXPECT_TRUE(f.Has("x[0].w.mouse_over"));
    EXPECT_FALSE(f.Has("x[1].w.mouse_over"));
    EXPECT_FALSE(f.Has("x[2].w.mouse_over"));
    // Growing again places the new items after the remaining one.
    count->SetValue(2.0);
    EXPECT_EQ(f.RootWidths(), (std::vector<std::int32_t>{1, 10, 11, 2}));
}

TEST(SkinCollections, ForEachFollowsItsSource)
{
    CCollectionFixture f;
    ASSERT_TRUE(f.Load(R"(<SKIN><ROW>
        <COLLECTION id="x" count="2" exposed="true"><WIDGET width="1$item_index$" height="5"/></COLLECTION>
        <FOREACH id="f" collection_id="x"><WIDGET width="2$item_index$" height="5"/></FOREACH>
        </ROW></SKIN>)"));
    EXPECT_EQ(f.RootWidths(), (std::vector<std::int32_t>{10, 11, 20, 21}));
    auto* count = f.Find<Orvex::DataModel::ICaptureParam>("x.count");
    ASSERT_NE(count, nullptr);
    count->SetValue(3.0);
    EXPECT_EQ(f.RootWidths(), (std::vector<std::int32_t>{10, 11, 12, 20, 21, 22}));
}

TEST(SkinCollections, NestedCollectionsBuildInsideTheirItems)
{
    CCollectionFixture f;
    ASSERT_TRUE(f.Load(R"(<SKIN><ROW>
        <COLLECTION id="x" count="2">
            <COLLECTION id="$item_id$.y" count="2" item_name="sub"><WIDGET width="$item_index$$sub_index$" height="5"/></COLLECTION>
        </COLLECTION></ROW></SKIN>)"));
    EXPECT_EQ(f.RootWidths(), (std::vector<std::int32_t>{0, 1, 10, 11}));
}

TEST(SkinCollections, NothingRecordedOrNoCollectionBuildsNothing)
{
    CCollectionFixture f;
    EXPECT_TRUE(f.Handler().EndSkinCollection());
    EXPECT_TRUE(f.Handler().EndSkinForEach());
    // A collection without id records its content, but nothing waits for
    // the item factory made of it.
    EXPECT_FALSE(f.factory.LoadSkinText(
        R"(<SKIN><ROW><WIDGET width="1" height="5"/><COLLECTION count="3"><WIDGET/></COLLECTION></ROW></SKIN>)"));
    EXPECT_EQ(f.RootWidths(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(f.makers.holdersMade, 0);
}

TEST(SkinCollections, ItemWindowsQueueNoOpenAndLeaveTheWindowStack)
{
    CCollectionFixture f;
    ASSERT_TRUE(f.Load(R"(<SKIN><COLLECTION id="x" count="2"><WINDOW id="$item_id$.win"/></COLLECTION></SKIN>)"));
    EXPECT_EQ(f.Handler().GetWindowDepth(), 0u);
    for (Orvex::Testing::CTestSkinItemHolder* holder : f.makers.holders)
        EXPECT_EQ(holder->GetSkinUI().GetWidgetOpenList().IsOpen(), false);
}

TEST(SkinCollections, AnItemsErrorsStayInItsOwnLog)
{
    CCollectionFixture f;
    // The prototype item fails, and with it the skin's build.
    EXPECT_FALSE(f.factory.LoadSkinText(R"(<SKIN><COLLECTION id="x" count="1"><LOAD_FONT/></COLLECTION></SKIN>)"));
    for (const std::string& line : f.Messages())
    {
        if (line.rfind("E: ", 0) == 0)
            EXPECT_EQ(line, "E: Fatal error: skin loading failed");
    }
    ASSERT_FALSE(f.makers.holders.empty());
    for (Orvex::Testing::CTestSkinItemHolder* holder : f.makers.holders)
        EXPECT_EQ(holder->reports, (std::vector<std::int32_t>{1}));
}

} // namespace
} // namespace SkinUITest
