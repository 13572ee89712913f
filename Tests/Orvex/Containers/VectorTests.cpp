/*
 * Checks containers that keep concrete elements and show them through an interface or as plain
 * values. The tests fill them through GetStorage or the setters and read them back through the
 * interface, where an index out of range gives null. Copies must be independent, while adapters
 * are windows that follow later changes of the vector they look at.
 */
#include "Orvex/Containers/Folder.h"
#include "Orvex/Containers/TVectorAdapter.h"
#include "Orvex/Containers/ValueVector.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/RefCountItem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

using Orvex::Containers::Folder;
using Orvex::Containers::IConstVector;
using Orvex::Containers::IFolder;
using Orvex::Containers::IVector;
using Orvex::Containers::TVectorAdapter;
using Orvex::Containers::ValueVector;
using Orvex::Core::CCharString;
using Orvex::CoreUtilities::TDynamicCollection;

class IBusInfo
{
public:
    virtual std::int32_t GetChannels() const = 0;
    virtual ~IBusInfo() = default;
};

// Larger than IBusInfo because of its member, so a container has to step by the size of CBusInfo
// and convert to the interface afterwards. Stepping by the interface's size would go wrong from
// the second element on.
class CBusInfo : public IBusInfo
{
public:
    CBusInfo() = default;
    explicit CBusInfo(std::int32_t channels) : m_channels(channels) {}
    std::int32_t GetChannels() const override { return m_channels; }

private:
    std::int32_t m_channels = 0;
};

TEST(TDynamicCollectionTest, ExposesItsElementsThroughTheirInterfaceInOrder)
{
    TDynamicCollection<CBusInfo, IBusInfo> buses;
    buses.GetStorage().Add(CBusInfo(1));
    buses.GetStorage().Add(CBusInfo(2));
    buses.GetStorage().Add(CBusInfo(6));

    const IConstVector<IBusInfo>& view = buses;
    ASSERT_EQ(view.GetCount(), 3);
    EXPECT_EQ(view.GetAt(0)->GetChannels(), 1);
    EXPECT_EQ(view.GetAt(1)->GetChannels(), 2);
    EXPECT_EQ(view.GetAt(2)->GetChannels(), 6);
    EXPECT_EQ(view.GetAt(3), nullptr);
    EXPECT_EQ(view.GetAt(-1), nullptr);

    TDynamicCollection<CBusInfo, IBusInfo> copy(buses);
    // Emptying the source after the copy would show at once if the two shared their storage.
    buses.GetStorage().SetSize(0, true);
    ASSERT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetAt(2)->GetChannels(), 6);
}

TEST(TDynamicCollectionTest, AReadOnlyCollectionStillGivesItsOwnerWriteAccess)
{
    // The third argument selects the read-only interface as the one the collection presents.
    // Calling GetAt on the collection itself still gives a writable pointer, and it is the same
    // element the view shows, not a copy.
    TDynamicCollection<CBusInfo, IBusInfo, IConstVector<IBusInfo>> buses;
    buses.GetStorage().Add(CBusInfo(2));
    const IConstVector<IBusInfo>& view = buses;
    EXPECT_EQ(view.GetCount(), 1);
    IBusInfo* writable = buses.GetAt(0);
    EXPECT_EQ(writable, view.GetAt(0));
}

TEST(TVectorAdapterTest, ShowsAWindowOfAnotherVector)
{
    Orvex::Core::TDynamicVector<CBusInfo> array;
    for (std::int32_t i = 0; i < 5; ++i)
        array.Add(CBusInfo(i * 10));

    // A count of -1 means "up to the end", so starting at 0 covers all five elements.
    TVectorAdapter<CBusInfo, IBusInfo> whole(&array, 0, -1);
    EXPECT_EQ(whole.GetCount(), 5);
    EXPECT_EQ(whole.GetAt(4)->GetChannels(), 40);

    // Starts at element 2 and spans three, so its indexes 0 to 2 map to the array's 2 to 4, with
    // values 20, 30 and 40.
    TVectorAdapter<CBusInfo, IBusInfo> window(&array, 2, 3);
    EXPECT_EQ(window.GetCount(), 3);
    EXPECT_EQ(window.GetAt(0)->GetChannels(), 20);
    EXPECT_EQ(window.GetAt(2)->GetChannels(), 40);
    EXPECT_EQ(window.GetAt(3), nullptr);

    // The window never reaches past the vector's end, also after it shrank.
    TVectorAdapter<CBusInfo, IBusInfo> tail(&array, 3, -1);
    EXPECT_EQ(tail.GetCount(), 2);
    // Four elements remain, so the window starting at 2 can show only 4 - 2 = 2 of the three it
    // was given. Its count is worked out from the vector's present size.
    array.SetSize(4);
    EXPECT_EQ(window.GetCount(), 2);
    EXPECT_EQ(window.GetAt(2), nullptr);

    // Without a vector the adapter behaves as an empty one.
    TVectorAdapter<CBusInfo, IBusInfo> detached;
    EXPECT_EQ(detached.GetCount(), 0);
    EXPECT_EQ(detached.GetAt(0), nullptr);
}

TEST(ValueVectorTest, TextsAreCopiedInAndDroppedByAShrink)
{
    // Callers pass and receive const char*, while each slot stores a CCharString with its own
    // text.
    ValueVector<const char*, CCharString> texts;
    texts.SetCount(2);
    std::string a = "a";
    texts.SetValue(0, a.c_str());
    texts.SetValue(1, "b");
    a[0] = 'X';
    EXPECT_STREQ(texts.GetValue(0), "a");
    EXPECT_STREQ(texts.GetValue(1), "b");

    // Shrinking and growing back to the same size shows that slot 1 is blank again and does not
    // still hold "b".
    texts.SetCount(1);
    EXPECT_EQ(texts.GetCount(), 1);
    texts.SetCount(2);
    EXPECT_STREQ(texts.GetValue(1), "") << "a dropped value does not come back";

    // Writes outside the range are ignored; they do not enlarge the vector.
    texts.SetValue(5, "out of range");
    texts.SetValue(-1, "out of range");
    EXPECT_EQ(texts.GetCount(), 2);
}

TEST(ValueVectorTest, SharedItemsAreReferencedWhileHeld)
{
    // The new item starts with one reference, owned by the test. Storing it raises the count to 2,
    // and the inner scope destroys the vector so that the count can be seen returning to 1.
    auto* item = new Orvex::Core::RefCountItem<const char*, CCharString>("shared");
    {
        ValueVector<Orvex::Core::IRefCountItem<const char*>&, Orvex::Core::RefCountItemPtr<const char*>> items;
        items.SetCount(1);
        items.SetValue(0, *item);
        EXPECT_EQ(item->GetRefCount(), 2);
        EXPECT_EQ(&items.GetValue(0), item);
    }
    EXPECT_EQ(item->GetRefCount(), 1);
    // Gives up the test's own reference, the last one, so item must not be used afterwards.
    item->Release();
}

TEST(FolderTest, HoldsNamedItemsAndSubFolders)
{
    Folder<int> root("Scripts");
    root.GetItemCollection().GetStorage().Add(1);
    root.GetItemCollection().GetStorage().Add(2);
    root.GetSubFolderCollection().GetStorage().Add(Folder<int>("Sub"));
    // The subfolder is stored by value, so it is filled through the stored element.
    root.GetSubFolderCollection().GetStorage()[0].GetItemCollection().GetStorage().Add(3);

    IFolder<int>& folder = root;
    EXPECT_STREQ(folder.GetName(), "Scripts");
    ASSERT_EQ(folder.GetItems().GetCount(), 2);
    EXPECT_EQ(*folder.GetItems().GetAt(1), 2);
    ASSERT_EQ(folder.GetSubFolders().GetCount(), 1);
    IFolder<int>* sub = folder.GetSubFolders().GetAt(0);
    EXPECT_STREQ(sub->GetName(), "Sub");
    EXPECT_EQ(*sub->GetItems().GetAt(0), 3);

    Folder<int> copy(root);
    // Renaming the original's subfolder must not reach the copy, so copying a folder copies its
    // subfolders too.
    root.GetSubFolderCollection().GetStorage()[0].SetName("Renamed");
    EXPECT_STREQ(copy.GetSubFolders().GetAt(0)->GetName(), "Sub");
}

} // namespace
