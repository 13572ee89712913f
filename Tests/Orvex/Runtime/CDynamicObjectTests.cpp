/*
 * Checks how a dynamic object keeps members under text keys, answers them and disposes of them.
 * AddInterface stores a pointer with an owned flag, AddObject takes a holder and answers with what
 * the holder currently points to, and AddInterfaceUnderLastingKey is given texts that stay valid,
 * here GUID constants. GetObject returns an untyped pointer, so many tests just compare the
 * addresses of plain ints. Ownership is measured by a probe that raises a counter when destroyed,
 * with checks inside and after the object's scope to tell when a deletion happened.
 */
#include "Orvex/Runtime/CDynamicObject.h"

#include "Orvex/Core/TOwnership.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

namespace
{

using Orvex::Runtime::CDynamicObject;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

// Counts its deletions, so that a member deleted twice or never shows.
class CDynamicMemberProbe
{
public:
    explicit CDynamicMemberProbe(int& deletions) : m_deletions(deletions) {}
    virtual ~CDynamicMemberProbe() { ++m_deletions; }

private:
    int& m_deletions;
};

TEST(DynamicObject, AnswersEachKeyWithItsMemberAndNothingElse)
{
    int a = 0;
    int b = 0;
    int c = 0;
    CDynamicObject object(2);
    ASSERT_TRUE(object.AddInterface<int>(&a, 0, TypeGUID::ICaptureParam));
    ASSERT_TRUE(object.AddInterface<int>(&b, 0, TypeGUID::IConstCaptureParam));
    // More members than the table was sized for.
    ASSERT_TRUE(object.AddInterface<int>(&c, 0, TypeGUID::ICaptureString));
    const CDynamicObject& constObject = object;
    EXPECT_EQ(object.GetObject(TypeGUID::ICaptureParam), &a);
    EXPECT_EQ(constObject.GetObject(TypeGUID::IConstCaptureParam), &b);
    EXPECT_EQ(object.GetObject(TypeGUID::ICaptureString), &c);
    EXPECT_EQ(object.GetObject(TypeGUID::IConstCaptureString), nullptr);
    EXPECT_EQ(object.GetObject(""), nullptr);
    EXPECT_EQ(object.GetObject(nullptr), nullptr);
    EXPECT_EQ(constObject.GetObject(nullptr), nullptr);
    // A key that is a prefix of a member's key, or extends it, is another key.
    const std::string guid(TypeGUID::ICaptureParam);
    EXPECT_EQ(object.GetObject(guid.substr(0, guid.size() - 1).c_str()), nullptr);
    EXPECT_EQ(object.GetObject((guid + "x").c_str()), nullptr);
}

// Keys as short as one character and keys that share their opening character
// (as every GUID text does) each find their own member.
TEST(DynamicObject, TellsApartKeysThatShareTheirFirstCharacters)
{
    // The set has keys that are the start of others ("{" of "{a", and "{a" of "{ab"), keys that
    // differ in the last character, and a pair that differs in case alone.
    const char* const keys[] = {"{", "{a", "{b", "{ab", "a", "A"};
    int members[std::size(keys)] = {};
    CDynamicObject object;
    for (std::size_t i = 0; i < std::size(keys); ++i)
        ASSERT_TRUE(object.AddInterface<int>(&members[i], 0, keys[i])) << '"' << keys[i] << '"';
    for (std::size_t i = 0; i < std::size(keys); ++i)
    {
        EXPECT_EQ(object.GetObject(keys[i]), &members[i]) << '"' << keys[i] << '"';
        // Adding the same key again must fail, which shows that insertion recognises a taken key
        // as well as lookup does.
        EXPECT_FALSE(object.AddInterface<int>(&members[i], 0, keys[i])) << '"' << keys[i] << '"';
    }
    for (const char* absent : {"{c", "{abc", "b", "ab", ""})
        EXPECT_EQ(object.GetObject(absent), nullptr) << '"' << absent << '"';
}

TEST(DynamicObject, KeepsItsOwnCopyOfShortAndLongKeys)
{
    int shortMember = 0;
    int longMember = 0;
    std::string shortKey = TypeGUID::ICaptureParam;
    std::string longKey = std::string(TypeGUID::ICaptureParam) + ".a key longer than any GUID text";
    CDynamicObject object;
    ASSERT_TRUE(object.AddInterface<int>(&shortMember, 0, shortKey.c_str()));
    ASSERT_TRUE(object.AddInterface<int>(&longMember, 0, longKey.c_str()));
    const std::string shortText = shortKey;
    const std::string longText = longKey;
    // Overwriting the caller's strings in place with 'z' would spoil the keys of a table that had
    // kept just the pointers. The original texts were copied out first for the lookups below.
    shortKey.assign(shortKey.size(), 'z');
    longKey.assign(longKey.size(), 'z');
    EXPECT_EQ(object.GetObject(shortText.c_str()), &shortMember);
    EXPECT_EQ(object.GetObject(longText.c_str()), &longMember);
    EXPECT_EQ(object.GetObject(shortKey.c_str()), nullptr);
}

// Copied keys move with the table when it grows past its size; a lasting key
// is also found by an equal text elsewhere.
TEST(DynamicObject, KeysStayFoundAfterTheTableGrows)
{
    const char* const lasting[] = {TypeGUID::ICaptureParam, TypeGUID::IConstCaptureParam, TypeGUID::ICaptureString};
    // Slots 0 to 2 belong to the lasting keys and slots 3 to 8 to the copied ones, so each key has
    // its own address to answer with.
    int members[9] = {};
    CDynamicObject object(1);
    std::string copied[6];
    for (std::size_t i = 0; i < std::size(copied); ++i)
    {
        copied[i] = "copied key " + std::to_string(i);
        // Rounds 0, 2 and 4 add lasting keys 0, 1 and 2 ahead of the copied key, so both sorts are
        // mixed in a table that starts at size 1.
        if (i % 2 == 0)
        {
            ASSERT_TRUE(object.AddInterfaceUnderLastingKey<int>(&members[i / 2], 0, lasting[i / 2]));
        }
        ASSERT_TRUE(object.AddInterface<int>(&members[3 + i], 0, copied[i].c_str()));
        copied[i].assign(copied[i].size(), 'z');
    }
    for (std::size_t i = 0; i < std::size(lasting); ++i)
    {
        // The string holds the same text at another address, so a match cannot come from comparing
        // pointers.
        const std::string text = lasting[i];
        EXPECT_EQ(object.GetObject(text.c_str()), &members[i]) << text;
        EXPECT_FALSE(object.AddInterface<int>(&members[i], 0, text.c_str())) << text;
    }
    for (std::size_t i = 0; i < std::size(copied); ++i)
        EXPECT_EQ(object.GetObject(("copied key " + std::to_string(i)).c_str()), &members[3 + i]) << i;
    EXPECT_EQ(object.GetObject(copied[0].c_str()), nullptr);
}

TEST(DynamicObject, DeletesOwnedMembersOnceAndLeavesBorrowedOnes)
{
    int ownedDeletions = 0;
    int borrowedDeletions = 0;
    // Declared outside the block, so it outlives the object, and its own destructor has not run
    // yet when borrowedDeletions is checked.
    CDynamicMemberProbe borrowed(borrowedDeletions);
    {
        CDynamicObject object;
        ASSERT_TRUE(object.AddInterface(new CDynamicMemberProbe(ownedDeletions), 1, "owned"));
        ASSERT_TRUE(object.AddInterface(&borrowed, 0, "borrowed"));
        // A const view of an owned object is deleted through it as well.
        ASSERT_TRUE(object.AddInterface<const CDynamicMemberProbe>(new CDynamicMemberProbe(ownedDeletions), 1, "const"));
        // Holders go with the object, and with them what they own.
        ASSERT_TRUE(object.AddObject(
            new Orvex::Core::TOwnership<CDynamicMemberProbe>(new CDynamicMemberProbe(ownedDeletions), 1),
            "owning holder"));
        ASSERT_TRUE(object.AddObject(new Orvex::Core::TOwnership<CDynamicMemberProbe>(&borrowed, 0), "lending holder"));
        // Nothing is deleted while the object lives. The three owned probes go at the closing
        // brace: the plain one, the const one and the one inside the owning holder.
        EXPECT_EQ(ownedDeletions, 0);
    }
    EXPECT_EQ(ownedDeletions, 3);
    EXPECT_EQ(borrowedDeletions, 0);
}

// A taken, null or empty key: nothing is added, and what was handed over
// (an owned object, or a holder with the object it owns) goes at once.
TEST(DynamicObject, RefusedKeyDeletesWhatWasHandedOverAndKeepsTheFirstMember)
{
    const char* const refused[] = {TypeGUID::ICaptureParam, nullptr, ""};
    for (const char* key : refused)
    {
        int first = 0;
        int deletions = 0;
        int holderDeletions = 0;
        CDynamicObject object;
        ASSERT_TRUE(object.AddInterface<int>(&first, 0, TypeGUID::ICaptureParam));
        EXPECT_FALSE(object.AddInterface(new CDynamicMemberProbe(deletions), 1, key));
        // Checked while the object still exists, so the deletion must come from the refusal and
        // not from the object's destructor.
        EXPECT_EQ(deletions, 1);
        EXPECT_FALSE(object.AddObject(
            new Orvex::Core::TOwnership<CDynamicMemberProbe>(new CDynamicMemberProbe(holderDeletions), 1), key));
        EXPECT_EQ(holderDeletions, 1);
        EXPECT_EQ(object.GetObject(TypeGUID::ICaptureParam), &first);
        EXPECT_EQ(object.GetObject(""), nullptr);
    }
    CDynamicObject object;
    EXPECT_FALSE(object.AddObject(nullptr, "nothing"));
    EXPECT_EQ(object.GetObject("nothing"), nullptr);
}

TEST(DynamicObject, HolderMemberAnswersWhatItHoldsNow)
{
    int a = 0;
    int b = 0;
    auto* holder = new Orvex::Core::TOwnership<int>(&a, 0);
    CDynamicObject object;
    ASSERT_TRUE(object.AddObject(holder, "held"));
    EXPECT_EQ(object.GetObject("held"), &a);
    // The holder now belongs to the object, but this pointer stays usable while the object lives.
    // Changing it shows that GetObject asks the holder at each call instead of keeping the address
    // seen by AddObject.
    holder->Set(&b, 0);
    EXPECT_EQ(object.GetObject("held"), &b);
}

TEST(DynamicObject, NullMemberTakesItsKey)
{
    int other = 0;
    CDynamicObject object;
    ASSERT_TRUE(object.AddInterface<int>(nullptr, 1, "empty"));
    EXPECT_EQ(object.GetObject("empty"), nullptr);
    // GetObject gives null both for a null member and for an absent key; this refusal is what
    // shows that the key is occupied.
    EXPECT_FALSE(object.AddInterface<int>(&other, 0, "empty"));
}

TEST(DynamicObject, AddingGUIDMembersToASizedObjectAllocatesNothing)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocations are counted in sanitizer builds only";
    int members[3] = {};
    CDynamicObject object(3);
    // Counting starts after construction, so whatever the object sets aside for three members is
    // left out; from here the adds and the lookup must manage without allocating.
    OrvexTest::CScopedAllocationCounter counter;
    object.AddInterface<int>(&members[0], 0, TypeGUID::ICaptureParam);
    object.AddInterface<int>(&members[1], 0, TypeGUID::IConstCaptureParam);
    object.AddInterface<int>(&members[2], 0, TypeGUID::ICaptureString);
    const bool found = object.GetObject(TypeGUID::ICaptureString) == &members[2];
    // Stopped before the expectations, so that allocations made by GoogleTest do not count.
    counter.Stop();
    EXPECT_TRUE(found);
    EXPECT_EQ(counter.Count(), 0);
}

} // namespace
