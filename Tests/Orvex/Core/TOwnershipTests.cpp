/*
 * Checks a pointer holder whose flag decides whether it deletes its object, and a variant that
 * clones the object when copied. Tracked objects count their destructions in a variable of the
 * test, so each test can tell owned from borrowed by reading the count after a holder is changed
 * or destroyed. A flag of 1 means owned and 0 means borrowed.
 */
#include "Orvex/Core/TOwnership.h"

#include "Orvex/Core/TOwnershipWithClone.h"

#include <gtest/gtest.h>

namespace
{

using Orvex::Core::IDestroy;
using Orvex::Core::IVoid;
using Orvex::Core::TOwnership;
using Orvex::Core::TOwnershipWithClone;

class CTracked
{
public:
    CTracked(int& deletions, int id = 0) : m_deletions(deletions), m_id(id) {}
    virtual ~CTracked() { ++m_deletions; }
    // Each clone adds 100 to the id, so an object shows how many copies it is away from its
    // source: 1, 101, 201. Clones share the counter of the original.
    virtual CTracked* Clone() const { return new CTracked(m_deletions, m_id + 100); }
    int Id() const { return m_id; }

private:
    int& m_deletions;
    int m_id;
};

TEST(TOwnershipTest, OwnedObjectDiesWithTheHolder)
{
    int deletions = 0;
    {
        TOwnership<CTracked> holder(new CTracked(deletions));
        EXPECT_TRUE(holder.IsOwned());
    }
    EXPECT_EQ(deletions, 1);
}

TEST(TOwnershipTest, BorrowedObjectOutlivesTheHolder)
{
    int deletions = 0;
    CTracked object(deletions);
    {
        // The object lives on the stack, so the holder must not delete it; the flag 0 says so.
        TOwnership<CTracked> holder(&object, 0);
        EXPECT_EQ(holder.Get(), &object);
    }
    EXPECT_EQ(deletions, 0);
}

TEST(TOwnershipTest, SetDeletesOnlyAnOwnedDifferentObject)
{
    struct Case
    {
        const char* name;
        int owned;
        bool sameObject;
        int expectedDeletions;
    };
    const Case cases[] = {
        {"owned, replaced", 1, false, 1},
        {"owned, same pointer", 1, true, 0},
        {"borrowed, replaced", 0, false, 0},
        {"borrowed, same pointer", 0, true, 0},
    };
    for (const Case& c : cases)
    {
        int deletions = 0;
        auto* first = new CTracked(deletions, 1);
        // In the borrowed rows the holder leaves first alone, so the test deletes it afterwards.
        // In the owned rows this stays null, and deleting null does nothing.
        CTracked* keepAlive = c.owned == 0 ? first : nullptr;
        {
            TOwnership<CTracked> holder(first, c.owned);
            CTracked* next = c.sameObject ? first : new CTracked(deletions, 2);
            // A replacement is handed over as owned and dies with the holder, while the same
            // pointer keeps its old flag.
            holder.Set(next, c.sameObject ? c.owned : 1);
            // The count is read while the holder is alive, because its destructor may delete one
            // more object.
            EXPECT_EQ(deletions, c.expectedDeletions) << c.name;
            EXPECT_EQ(holder.Get(), next) << c.name;
            if (c.sameObject && c.owned == 0)
                holder.Set(nullptr, 1);
        }
        delete keepAlive;
    }
}

TEST(TOwnershipTest, ReleaseEmptiesTheHolderAndResetsTheFlag)
{
    int deletions = 0;
    CTracked borrowed(deletions);
    TOwnership<CTracked> holder(&borrowed, 0);
    // Releasing a borrowed object only forgets it, and the flag returns to 1. For an owned object
    // Release also deletes, unlike std::unique_ptr::release, which hands the pointer back.
    holder.Release();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(holder.GetOwned(), 1);

    holder.Set(new CTracked(deletions), 1);
    holder.Release();
    EXPECT_EQ(deletions, 1);
    // The holder is already empty, so a second release must not delete again.
    holder.Release();
    EXPECT_EQ(deletions, 1);
}

TEST(TOwnershipTest, HolderIsDestroyableAndUntypedThroughItsInterfaces)
{
    int deletions = 0;
    auto* object = new CTracked(deletions);
    IDestroy* asDestroy = new TOwnership<CTracked>(object);
    // The cast goes sideways from one interface to the other, which works only because the
    // complete object implements both.
    IVoid* asVoid = dynamic_cast<IVoid*>(asDestroy);
    ASSERT_NE(asVoid, nullptr);
    EXPECT_EQ(asVoid->GetVoid(), static_cast<void*>(object));
    EXPECT_EQ(static_cast<const IVoid*>(asVoid)->GetVoid(), static_cast<const void*>(object));
    delete asDestroy;
    EXPECT_EQ(deletions, 1);
}

TEST(TOwnershipWithCloneTest, CopiesHoldOwnedClones)
{
    int deletions = 0;
    CTracked borrowed(deletions, 1);
    {
        TOwnershipWithClone<const CTracked> source(&borrowed, 0);
        // Copying a borrowing holder clones the object, and the copy owns its clone even though
        // the source owns nothing.
        TOwnershipWithClone<const CTracked> copy(source);
        ASSERT_NE(copy.Get(), nullptr);
        EXPECT_NE(copy.Get(), &borrowed);
        EXPECT_EQ(copy.Get()->Id(), 101);
        EXPECT_TRUE(copy.IsOwned());

        TOwnershipWithClone<const CTracked> assigned(new CTracked(deletions, 5), 1);
        // The assignment deletes the held object with id 5 and clones the clone, so the id goes
        // from 101 to 201.
        assigned = copy;
        EXPECT_EQ(deletions, 1) << "the previous owned object is deleted";
        EXPECT_EQ(assigned.Get()->Id(), 201);

        TOwnershipWithClone<const CTracked> empty;
        TOwnershipWithClone<const CTracked> emptyCopy(empty);
        EXPECT_EQ(emptyCopy.Get(), nullptr);
        EXPECT_TRUE(emptyCopy.IsOwned());
    }
    // The replaced object and the two clones make 3. The borrowed object is destroyed only when
    // the function ends, after this check.
    EXPECT_EQ(deletions, 3) << "the two clones die with their holders, the borrowed object lives";
}

} // namespace
