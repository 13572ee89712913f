/*
 * Exercises COLLECTION and FOREACH elements, whose content is recorded and built again for each
 * item, with $item_id$ and $item_index$ replaced. Most cases load a skin through
 * CCollectionFixture and compare the widths of the host root's light children, since the width
 * tells which item and which static element a widget came from. Writing the exposed count
 * parameter then grows or shrinks the collection in place. Other cases look at the item holders
 * recorded by the test makers for windows, logs and enabling, and the last one drives the item
 * factory directly, without a skin.
 */
#include "SkinUITestSupport.h"

#include "Orvex/AppEngine/SkinModel/ICustomAction.h"
#include "Orvex/AppEngine/SkinUI/CSkinUICollectionItemFactory.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/DataModel/ICollection.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Support/CTestSubSkinLightWidget.h"

#include <algorithm>

namespace SkinUITest
{
namespace
{

// A skin with the test makers registered; widgets are told apart by width.
struct CCollectionFixture : Orvex::Testing::CTestSkinMakersFirst, CSkinUIFixture
{
    // Reports a failure together with the log, then returns the result so that the caller can stop
    // on it.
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
    // Looks the object up by id, then asks it for the interface by T's GUID. The static_cast is
    // valid only because the GUID asked for belongs to the same T. An unknown id gives null.
    template <typename T>
    T* Find(const char* id)
    {
        Orvex::Runtime::IDynamicObject* object = host.model.GetObjectsDictionary().GetObject(id);
        return object != nullptr ? static_cast<T*>(object->GetObject(Orvex::Runtime::TTypeTraits<T>::GetGUID()))
                                 : nullptr;
    }
};

// The index is joined as text, not added: "1$item_index$" gives widths 10, 11 and 12. The static
// widgets of width 1 and 2 mark the places before and after the collection. Each item names its
// own mouse_over id as a drag source, which makes that object referenced and lets the cases see
// whether it exists.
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
    // Items are removed from the end, so x[0] keeps its widget and its ids while those of x[1] and
    // x[2] go.
    count->SetValue(1.0);
    EXPECT_EQ(f.RootWidths(), (std::vector<std::int32_t>{1, 10, 2}));
    EXPECT_TRUE(f.Has("x[0].w.mouse_over"));
    EXPECT_FALSE(f.Has("x[1].w.mouse_over"));
    EXPECT_FALSE(f.Has("x[2].w.mouse_over"));
    // Growing again places the new items after the remaining one.
    count->SetValue(2.0);
    // The new 11 must stand before the static 2; appending it to the root would give 1, 10, 2, 11.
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
    // Only the source's count is written, and the FOREACH grows with it. The new 12 goes between
    // 11 and 20, so the items of one element stay together.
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
    // The inner collection names its item "sub", so $sub_index$ and the outer $item_index$ can be
    // used side by side. The joined texts 00, 01, 10 and 11 read as widths 0, 1, 10 and 11.
    EXPECT_EQ(f.RootWidths(), (std::vector<std::int32_t>{0, 1, 10, 11}));
}

TEST(SkinCollections, NothingRecordedOrNoCollectionBuildsNothing)
{
    CCollectionFixture f;
    // Ending a collection that was never begun is no error.
    EXPECT_TRUE(f.Handler().EndSkinCollection());
    EXPECT_TRUE(f.Handler().EndSkinForEach());
    // A collection without id records its content, but nothing waits for
    // the item factory made of it.
    EXPECT_FALSE(f.factory.LoadSkinText(
        R"(<SKIN><ROW><WIDGET width="1" height="5"/><COLLECTION count="3"><WIDGET/></COLLECTION></ROW></SKIN>)"));
    // The widget read before the failing element stays in the root.
    EXPECT_EQ(f.RootWidths(), (std::vector<std::int32_t>{1}));
    // No holder at all was made, not even one for a prototype item.
    EXPECT_EQ(f.makers.holdersMade, 0);
}

TEST(SkinCollections, ItemWindowsBelongToTheItemsAndLeaveTheWindowStack)
{
    CCollectionFixture f;
    ASSERT_TRUE(f.Load(R"(<SKIN><COLLECTION id="x" count="2"><WINDOW id="$item_id$.win"/></COLLECTION></SKIN>)"));
    EXPECT_EQ(f.Handler().GetWindowDepth(), 0u);
    std::size_t windows = 0;
    // The holders include the prototype's, which stays in the makers' list after its item is gone,
    // hence three windows for a count of 2. The cast to a reference throws on any other type, so a
    // wrong one cannot be counted as zero.
    for (Orvex::Testing::CTestSkinItemHolder* holder : f.makers.holders)
        windows += dynamic_cast<Orvex::Testing::CRecordingSkinUI&>(holder->GetSkinUI()).windows.size();
    // Each item's window belongs to the item; the skin itself has none.
    EXPECT_TRUE(f.host.skinUI->windows.empty());
    EXPECT_EQ(windows, 3u) << "the prototype's and two items'";
}

TEST(SkinCollections, AnItemsErrorsStayInItsOwnLog)
{
    CCollectionFixture f;
    // The prototype item fails, and with it the skin's build.
    EXPECT_FALSE(f.factory.LoadSkinText(R"(<SKIN><COLLECTION id="x" count="1"><LOAD_FONT/></COLLECTION></SKIN>)"));
    for (const std::string& line : f.Messages())
    {
        // The search starts and may match only at position 0, so this picks the lines that begin
        // with the error prefix.
        if (line.rfind("E: ", 0) == 0)
        {
            EXPECT_EQ(line, "E: Fatal error: skin loading failed");
        }
    }
    ASSERT_FALSE(f.makers.holders.empty());
    // The error's details went to the item's own holder, as one report.
    for (Orvex::Testing::CTestSkinItemHolder* holder : f.makers.holders)
        EXPECT_EQ(holder->reports, (std::vector<std::int32_t>{1}));
}

// An application action type that records the ids of the actions it makes.
class CRecordingActionFactory final : public Orvex::AppEngine::ICustomActionFactory
{
public:
    // An action that does nothing. Connect reports success so that the skin's build goes on.
    struct CAction final : Orvex::AppEngine::ICustomAction
    {
        void Execute() override {}
        Orvex::Core::IMessageLog* SetListener(Orvex::Core::IMessageLog* log) override { return log; }
        bool Connect(Orvex::AppEngine::IAppModelConnect&) override { return true; }
        void Disconnect() override {}
    };

    explicit CRecordingActionFactory(std::vector<std::string>& made) : m_made(made) {}
    // Clones write to the same list as the original, so an action is recorded whichever copy makes
    // it.
    ICustomActionFactory* Clone() const override { return new CRecordingActionFactory(m_made); }
    Orvex::Core::IMessageLog* SetContext(Orvex::Core::IMessageLog* log) override { return log; }
    Orvex::AppEngine::ICustomAction* CreateAction(const Orvex::Containers::IConstNamedAttributes& attributes) override
    {
        const char* id = attributes.GetAttribute("id");
        // A missing id is recorded as empty text, because a string cannot be built from a null
        // pointer.
        m_made.emplace_back(id != nullptr ? id : "");
        return new CAction;
    }

private:
    std::vector<std::string>& m_made;
};

TEST(SkinCollections, ItemsUseTheActionTypesOfTheEnclosingSkin)
{
    CCollectionFixture f;
    std::vector<std::string> made;
    // Registered before the load, so the type is known by the time items are built from the
    // recorded content.
    f.Handler().GetModelFactory().AddCustomActionFactory("Mark", new CRecordingActionFactory(made), true);
    ASSERT_TRUE(f.Load(R"(<SKIN><COLLECTION id="x" count="2"><ACTION id="$item_id$.act" type="Mark"/></COLLECTION></SKIN>)"));
    // Also the prototype's (in the pre-parse too); one for each item.
    for (const char* id : {"x[0].act", "x[1].act"})
        EXPECT_EQ(std::count(made.begin(), made.end(), id), 1) << id << ::testing::PrintToString(made);
}

// A group cell that counts how often it arranges its children.
class CCountingGroupCell final : public Orvex::Layout::CGroupLayoutCell
{
public:
    CCountingGroupCell() : CGroupLayoutCell(0, 0, 0, 0, 0, Orvex::Layout::kLayoutHorizontal) {}
    void SetLayoutEnabled(bool enable, bool updateNow) override
    {
        // Only switching on with an immediate update counts as arranging. The call is passed on in
        // either case, so the cell otherwise behaves like its base.
        if (enable && updateNow)
            ++relayouts;
        CGroupLayoutCell::SetLayoutEnabled(enable, updateNow);
    }
    int relayouts = 0;
};

// The rows of a table from the top: the widths of the host root's light
// children ordered by where the layout put them.
std::vector<std::int32_t> RowWidths(CCollectionFixture& f)
{
    // Position first, width second: sorting the pairs orders them from the top down, whatever
    // order the children have in the root.
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
    for (std::size_t i = 0; i < f.host.root->GetChildCount(); ++i)
    {
        Orvex::GUI::ILightWidget* widget = f.host.root->GetChildAt(i);
        rows.emplace_back(widget->GetPosition().y, widget->GetSize().width);
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::int32_t> widths;
    for (const auto& row : rows)
        widths.push_back(row.second);
    return widths;
}

// Item rows stand where the collection stands in its table, before a static
// row that follows it, also when a count written later rebuilds them: first
// in the table and after a row.
TEST(SkinCollections, ItemRowsOfATableStayWhereTheCollectionStands)
{
    const char* const collection = R"(<COLLECTION id="x" count="2" exposed="true">
            <TABLE_ROW><WIDGET width="1$item_index$" height="5"/></TABLE_ROW>
        </COLLECTION>)";
    const std::string after = R"(<TABLE_ROW><WIDGET width="2" height="5"/></TABLE_ROW>)";
    struct Case
    {
        const char* name;
        std::string table;
        std::vector<std::int32_t> before; // the static rows before the items
    };
    // The parentheses in the second row are needed: the literal and collection are both plain
    // character pointers, which cannot be added, so one side must first become a std::string.
    const Case cases[] = {
        {"first", collection + after, {}},
        {"after a row", R"(<TABLE_ROW><WIDGET width="1" height="5"/></TABLE_ROW>)" + (collection + after), {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCollectionFixture f;
        ASSERT_TRUE(f.Load(("<SKIN><TABLE>" + c.table + "</TABLE></SKIN>").c_str()));
        // Builds the expected table: the static rows before, the items, then the static row of
        // width 2. For "after a row" with two items that is 1, 10, 11, 2.
        const auto rows = [&c](std::vector<std::int32_t> items) {
            std::vector<std::int32_t> all = c.before;
            all.insert(all.end(), items.begin(), items.end());
            all.push_back(2);
            return all;
        };
        EXPECT_EQ(RowWidths(f), rows({10, 11}));
        auto* count = f.Find<Orvex::DataModel::ICaptureParam>("x.count");
        ASSERT_NE(count, nullptr);
        // The steps run on one fixture, each starting from the count before it. Going through 0
        // matters most: no item is left to mark the place, yet the rows built for 2 must again
        // stand before the static row.
        const struct
        {
            double count;
            std::vector<std::int32_t> items;
        } steps[] = {
            {1.0, {10}},
            {3.0, {10, 11, 12}},
            {0.0, {}},
            {2.0, {10, 11}},
        };
        for (const auto& step : steps)
        {
            count->SetValue(step.count);
            EXPECT_EQ(RowWidths(f), rows(step.items)) << "count " << step.count;
        }
    }
}

// An update lays the items' cell out once at its end, and only when asked;
// the cell's own switch comes back as it was.
TEST(SkinCollections, AnUpdateLaysTheItemsCellOutOnce)
{
    for (bool enabledBefore : {true, false})
    {
        CCollectionFixture f;
        // Declared before the state and the factory, which hold only its address, so it outlives
        // both.
        CCountingGroupCell cell;
        // Without an immediate update, so this set-up call does not count as an arrangement.
        cell.SetLayoutEnabled(enabledBefore, false);
        Orvex::AppEngine::CSkinUIElementsHandler::CHandlerState state;
        state.layoutCell = &cell;
        Orvex::AppEngine::CSkinUICollectionItemFactory factory(*f.host.skinUI, nullptr, nullptr, state, nullptr,
                                                               &f.log);
        factory.BeginUpdate();
        EXPECT_FALSE(cell.IsLayoutEnabled());
        factory.Grow(3);
        // Shrink takes the change as a negative number: 3 - 2 leaves one item.
        factory.Shrink(-2);
        EXPECT_EQ(factory.GetCount(), 1);
        factory.EndUpdate(true);
        EXPECT_EQ(cell.IsLayoutEnabled(), enabledBefore);
        // Growing and shrinking together cost one arrangement, made at the end. A cell that was
        // switched off before the update gets none, even though one was asked for.
        EXPECT_EQ(cell.relayouts, enabledBefore ? 1 : 0);
        factory.BeginUpdate();
        factory.EndUpdate(false);
        // Ending with false restores the switch without arranging, so the count stays where the
        // first update left it.
        EXPECT_EQ(cell.relayouts, enabledBefore ? 1 : 0);
        EXPECT_EQ(cell.IsLayoutEnabled(), enabledBefore);
    }
}

} // namespace
} // namespace SkinUITest
