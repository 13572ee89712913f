/*
 * Exercises the reference-counted items through their interface: a test wraps a heap object in an
 * item, adds and drops references, and reads the outcome from a deletion counter of its own. That
 * counter outlives the item, so it can still be read once the last release has freed both the item
 * and its object. One lifetime scenario runs for the plain and the multi-threaded item, and a
 * thread test makes the releases race. The smart pointer tests then check how copying, moving,
 * resetting and overwriting translate into reference counts.
 */
#include "Orvex/Core/RefCountItem.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/Core/OwnedPtr.h"
#include "Orvex/Core/RefCountItemPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

using Orvex::Core::IRefCountItem;
using Orvex::Core::MTRefCountItem;
using Orvex::Core::OwnedPtr;
using Orvex::Core::RefCountItem;
using Orvex::Core::RefCountItemPtr;

class IShape
{
public:
    virtual ~IShape() = default;
    virtual int Sides() const = 0;
};

// Reports its destruction in a counter that the test owns and that must outlive the shape. The
// counter is atomic because in the concurrent test the destructor runs on whichever thread drops
// the last reference.
class CCountedShape : public IShape
{
public:
    explicit CCountedShape(std::atomic<int>& deletions, int sides = 3) : m_deletions(deletions), m_sides(sides) {}
    ~CCountedShape() override { m_deletions.fetch_add(1); }
    int Sides() const override { return m_sides; }

private:
    std::atomic<int>& m_deletions;
    int m_sides;
};

using ShapeItem = RefCountItem<const IShape&, OwnedPtr<const IShape>>;
using MTShapeItem = MTRefCountItem<const IShape&, OwnedPtr<const IShape>>;
using PointerItem = RefCountItem<IShape*, OwnedPtr<IShape>>;
using TextItem = MTRefCountItem<const char*, Orvex::Core::CCharString>;

template <typename TItem>
class RefCountItemTest : public ::testing::Test
{
};

using ItemTypes = ::testing::Types<ShapeItem, MTShapeItem>;
TYPED_TEST_SUITE(RefCountItemTest, ItemTypes);

TYPED_TEST(RefCountItemTest, LastReleaseDeletesTheItemAndItsObjectOnce)
{
    std::atomic<int> deletions{0};
    // Creation already gives the creator one reference, so this item needs one Release for the new
    // and one more for each AddRef.
    IRefCountItem<const IShape&>* item = new TypeParam(new CCountedShape(deletions, 4));
    EXPECT_EQ(item->GetRefCount(), 1);
    EXPECT_EQ(item->Get().Sides(), 4);
    EXPECT_EQ(&item->GetItem(), &item->Get());

    item->AddRef();
    EXPECT_EQ(item->GetRefCount(), 2);
    item->Release();
    EXPECT_EQ(deletions.load(), 0) << "count 2 only decrements";
    EXPECT_EQ(item->GetRefCount(), 1);
    // This call frees the item, so from here on only the external counter may be read.
    item->Release();
    EXPECT_EQ(deletions.load(), 1);
}

TEST(RefCountItemTest, PointerItemGivesOutThePointer)
{
    std::atomic<int> deletions{0};
    auto* shape = new CCountedShape(deletions);
    // Get returns the raw pointer, but ownership stays with the item: releasing the item deletes
    // the shape.
    IRefCountItem<IShape*>* item = new PointerItem(shape);
    EXPECT_EQ(item->Get(), shape);
    item->Release();
    EXPECT_EQ(deletions.load(), 1);
}

TEST(RefCountItemTest, TextItemKeepsAPrivateCopy)
{
    char text[] = "shared";
    IRefCountItem<const char*>* item = new TextItem(text);
    // Both words have six letters, so the new one fits the seven-byte array exactly, terminator
    // included.
    std::strcpy(text, "change");
    EXPECT_STREQ(item->Get(), "shared");
    EXPECT_NE(item->Get(), text);
    item->Release();
}

TEST(MTRefCountItemTest, ConcurrentReferencesDeleteExactlyOnce)
{
    // Every thread takes and drops references, then drops one it was given;
    // whichever thread drops the last reference deletes the item.
    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round)
    {
        std::atomic<int> deletions{0};
        IRefCountItem<const IShape&>* item = new MTShapeItem(new CCountedShape(deletions));
        // The count starts at one from creation, so seven AddRef calls bring it to eight: one
        // reference for each thread to drop at its end.
        for (int i = 1; i < kThreads; ++i)
            item->AddRef();
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
        {
            threads.emplace_back([&] {
                // Threads wait here until all of them exist; otherwise early ones could finish
                // before later ones start and the releases would hardly overlap.
                while (!go.load())
                    std::this_thread::yield();
                for (int k = 0; k < 500; ++k)
                {
                    // Taking a reference is legal here because the thread still holds the one it
                    // was given, so the count cannot reach zero inside this loop.
                    item->AddRef();
                    EXPECT_EQ(item->Get().Sides(), 3);
                    item->Release();
                }
                item->Release();
            });
        }
        go.store(true);
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(deletions.load(), 1) << "round " << round;
    }
}

TEST(RefCountItemPtrTest, CopiesAddAndDestructionReleasesReferences)
{
    std::atomic<int> deletions{0};
    IRefCountItem<const IShape&>* item = new ShapeItem(new CCountedShape(deletions));
    {
        // Adopt takes over the creator's reference without adding one, so the count stays 1 and
        // the test must not release the item itself.
        auto first = RefCountItemPtr<const IShape&>::Adopt(item);
        EXPECT_EQ(item->GetRefCount(), 1);
        // The four copies add to the reference of first, 1 + 4 = 5; shrinking to one element
        // destroys three of them and leaves 2.
        std::vector<RefCountItemPtr<const IShape&>> copies(4, first);
        EXPECT_EQ(item->GetRefCount(), 5);
        copies.resize(1);
        EXPECT_EQ(item->GetRefCount(), 2);
        // Moving transfers the reference: the count does not change and the source becomes empty.
        RefCountItemPtr<const IShape&> moved(std::move(copies[0]));
        EXPECT_EQ(item->GetRefCount(), 2);
        EXPECT_FALSE(copies[0]);
        EXPECT_EQ(moved->Get().Sides(), 3);
        RefCountItemPtr<const IShape&>& alias = moved;
        moved = alias; // self-assignment keeps the reference
        EXPECT_EQ(item->GetRefCount(), 2);
        // Resetting to the item already held must leave the count at 2, one for first and one for
        // moved.
        moved.Reset(item);
        EXPECT_EQ(item->GetRefCount(), 2);
    }
    EXPECT_EQ(deletions.load(), 1);
}

TEST(RefCountItemPtrTest, OverwritingReleasesTheOldItem)
{
    std::atomic<int> deletions{0};
    auto* first = new ShapeItem(new CCountedShape(deletions, 3));
    auto* second = new ShapeItem(new CCountedShape(deletions, 4));
    RefCountItemPtr<const IShape&> pointer(first); // adds a reference
    // With the creator's reference gone, pointer is the sole owner, so overwriting it below has to
    // delete the first shape.
    first->Release();                              // the creator's
    RefCountItemPtr<const IShape&> other = RefCountItemPtr<const IShape&>::Adopt(second);
    // The assignment drops the last reference to first and adds one to second, which is then
    // shared by pointer and other.
    pointer = other;
    EXPECT_EQ(deletions.load(), 1);
    EXPECT_EQ(pointer->Get().Sides(), 4);
    EXPECT_EQ(second->GetRefCount(), 2);
    pointer.Reset();
    other.Reset();
    EXPECT_EQ(deletions.load(), 2);
}

} // namespace
