/*
 * Checks views that present elements kept elsewhere, along with a dirty flag and a vector of plain
 * pointers. MakeItems supplies collections with consecutive ids, so an id tells which source and
 * index an element came from. The views look at their sources without copying, and an index with
 * no element behind it gives null.
 */
#include "Orvex/Containers/TConstVectorAdapter.h"
#include "Orvex/Containers/TConstVectorMux.h"
#include "Orvex/Containers/TPointersValueVector.h"
#include "Orvex/Containers/TVectorMapper.h"
#include "Orvex/Core/Array.h"
#include "Orvex/Core/CDirty.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"

#include <gtest/gtest.h>

namespace
{

using namespace Orvex::Containers;
using Orvex::Core::CDirty;
using Orvex::Core::IDirty;

struct IItem
{
    virtual int Id() const = 0;
    virtual ~IItem() = default;
};

struct Item : IItem
{
    int id = 0;
    int Id() const override { return id; }
};

using Items = Orvex::CoreUtilities::TDynamicCollection<Item, IItem>;

// Numbers the elements upwards from first: MakeItems(3, 20) holds the ids 20, 21 and 22.
Items MakeItems(int count, int first)
{
    Items items;
    items.GetStorage().SetSize(count, true);
    for (int i = 0; i < count; ++i)
        items.GetStorage()[i].id = first + i;
    return items;
}

TEST(DirtyFlagTest, StartsClearAndFollowsItsSetters)
{
    CDirty flag;
    IDirty& dirty = flag;
    EXPECT_FALSE(dirty.IsDirty());
    dirty.SetDirty();
    EXPECT_TRUE(dirty.IsDirty());
    dirty.ClearDirty();
    EXPECT_FALSE(dirty.IsDirty());
}

TEST(ConstVectorAdapterTest, WindowFollowsTheArrayAndNeverReachesPastIt)
{
    // Capacity is 8 but the count is 6, so a window that went by capacity would show two elements
    // too many.
    Orvex::Core::Array<Item> array(8, 6, false);
    for (int i = 0; i < 6; ++i)
        array[i].id = i;
    struct Case
    {
        int first;
        int count;
        int expectedCount;
        int firstId;
    };
    // Each row gives start, requested count, expected count and first id. {4, 10} is cut to 6 - 4
    // = 2, {7, -1} starts past the count though within the capacity, and {-1, 2} has a negative
    // start; the last two are empty, so their id is not checked.
    const Case cases[] = {{0, -1, 6, 0}, {2, -1, 4, 2}, {2, 3, 3, 2}, {4, 10, 2, 4}, {7, -1, 0, -1}, {-1, 2, 0, -1}};
    for (const Case& c : cases)
    {
        TConstVectorAdapter<Item, IItem, Orvex::Core::Array<Item>> view(&array, c.first, c.count);
        EXPECT_EQ(view.GetCount(), c.expectedCount) << c.first << "," << c.count;
        if (c.expectedCount > 0)
        {
            EXPECT_EQ(view.GetAt(0)->Id(), c.firstId);
        }
        EXPECT_EQ(view.GetAt(c.expectedCount), nullptr);
    }
    TConstVectorAdapter<Item, IItem, Orvex::Core::Array<Item>> whole(&array);
    array.SetCount(2);
    EXPECT_EQ(whole.GetCount(), 2);
    whole.SetWindowCount(1);
    EXPECT_EQ(whole.GetCount(), 1);
}

TEST(VectorMapperTest, EntriesNameElementsOfOtherVectors)
{
    Items a = MakeItems(2, 10);
    // Being const, b can only be given to the mapper as a read-only source.
    const Items b = MakeItems(3, 20);
    TVectorMapper<IItem> mapper;
    mapper.SetSize(3);
    mapper.SetItem(0, b, 2);
    mapper.SetItem(1, a, 0);
    EXPECT_EQ(mapper.GetCount(), 3);
    // The cast selects the const GetAt, which can reach elements of read-only sources as well.
    EXPECT_EQ(static_cast<const TVectorMapper<IItem>&>(mapper).GetAt(0)->Id(), 22);
    EXPECT_EQ(mapper.GetAt(1)->Id(), 10);
    // A read-only source gives no writable element; an unset entry gives none.
    EXPECT_EQ(mapper.GetAt(0), nullptr);
    EXPECT_EQ(static_cast<const TVectorMapper<IItem>&>(mapper).GetAt(2), nullptr);
    // The entry accepts an index that a, with two elements, does not have; the lookup then gives
    // null.
    mapper.SetItem(2, a, 5);
    EXPECT_EQ(mapper.GetAt(2), nullptr);
    // Kept entries keep their target through a resize.
    mapper.SetSize(8);
    EXPECT_EQ(mapper.GetAt(1)->Id(), 10);
    EXPECT_EQ(mapper.GetAt(7), nullptr);
}

TEST(ConstVectorMuxTest, ChainsTwoVectorsAndSwapsThem)
{
    const Items a = MakeItems(2, 0);
    const Items b = MakeItems(3, 100);
    // Indexes 0 and 1 fall in a, and index 2 becomes element 0 of b. After Swap the three elements
    // of b come first, so index 3 is element 0 of a.
    TConstVectorMux<IItem> mux(&a, &b);
    ASSERT_EQ(mux.GetCount(), 5);
    const int expected[] = {0, 1, 100, 101, 102};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(mux.GetAt(i)->Id(), expected[i]);
    EXPECT_EQ(mux.GetAt(5), nullptr);
    mux.Swap();
    EXPECT_EQ(mux.GetAt(0)->Id(), 100);
    EXPECT_EQ(mux.GetAt(3)->Id(), 0);
    TConstVectorMux<IItem> half(nullptr, &a);
    EXPECT_EQ(half.GetCount(), 2);
    EXPECT_EQ(half.GetAt(1)->Id(), 1);
}

TEST(PointersValueVectorTest, HoldsPointersWithNullDefaults)
{
    int x = 1;
    int y = 2;
    TPointersValueVector<int> values(2);
    EXPECT_EQ(values.GetValue(0), nullptr);
    values.SetValue(1, &y);
    // The count is 2, so index 2 is out of range and the write is dropped.
    values.SetValue(2, &x);
    EXPECT_EQ(values.GetValue(1), &y);
    EXPECT_EQ(values.GetValue(2), nullptr);
    // Cutting off slot 1 discards &y, so growing again brings back a null.
    values.SetCount(1);
    values.SetCount(3);
    EXPECT_EQ(values.GetValue(1), nullptr);
    EXPECT_EQ(TPointersValueVector<int>().GetCount(), 0);
}

} // namespace
