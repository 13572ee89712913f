/*
 * Checks snapshots that share unchanged value cells with the one before: when a snapshot counts as
 * identical, which cells neighbours share, what Compare extracts between them and how strict the
 * reads are. The data comes from writer lambdas, run directly on a new snapshot or wrapped as a
 * nested node. A snapshot is given its predecessor on construction, so chains are built oldest
 * first. Partial streams are also read through nested readers, where values left out must keep
 * what the target already held.
 */
#include "Orvex/Audio/Serialization/CIncrementalDataBuffer.h"
#include "Orvex/Audio/Serialization/CIncrementalMemDataObject.h"
#include "Orvex/Core/TDynamicVector.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TVectorDeSerializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

using Orvex::Serialization::CIncrementalMemDataObject;
using Orvex::Serialization::IDeSerialize;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::ISerialize;
using Orvex::Serialization::IWriteDataStream;
using Writer = std::function<void(IWriteDataStream&)>;

// Turns a lambda into an ISerialize, which is what WriteObject takes, so nested nodes can be
// written inline.
struct CWriterSerializer : ISerialize
{
    explicit CWriterSerializer(Writer w) : write(std::move(w)) {}
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        write(stream);
        return true;
    }
    Writer write;
};

// Writes a complete snapshot against the previous one; null starts a chain. The comparison happens
// during the writes, so the previous snapshot must be alive here.
std::unique_ptr<CIncrementalMemDataObject> Snapshot(const CIncrementalMemDataObject* previous, const Writer& write)
{
    auto snapshot = std::make_unique<CIncrementalMemDataObject>(previous, false, nullptr);
    write(*snapshot);
    return snapshot;
}

struct SnapshotCase
{
    const char* label;
    Writer first;
    Writer second;
    bool identical;
};

// "a" is fixed at 1, so two nodes written with different arguments differ in "b" and nothing else.
void WriteNested(IWriteDataStream& s, int b)
{
    s.WriteObject("inner", CWriterSerializer([b](IWriteDataStream& n) {
                      n.WriteInt("a", 1);
                      n.WriteInt("b", b);
                  }));
}

TEST(IncrementalMemDataObjectTest, IdentityAgainstThePreviousSnapshot)
{
    // Identity depends on type as well as value: 5 as int64 and then as int32 is a change. It is
    // judged from the names the second snapshot writes, so a new name breaks it and a name left
    // out does not.
    const SnapshotCase cases[] = {
        {"equal ints", [](auto& s) { s.WriteInt("x", 5); }, [](auto& s) { s.WriteInt("x", 5); }, true},
        {"int32 against int64", [](auto& s) { s.WriteInt64("x", 5); }, [](auto& s) { s.WriteInt("x", 5); }, false},
        {"equal float", [](auto& s) { s.WriteFloat("x", 1.0f); }, [](auto& s) { s.WriteFloat("x", 1.0f); }, true},
        {"equal text", [](auto& s) { s.WriteString("x", "abc"); }, [](auto& s) { s.WriteString("x", "abc"); }, true},
        {"other text", [](auto& s) { s.WriteString("x", "abc"); }, [](auto& s) { s.WriteString("x", "abd"); }, false},
        {"bytes of another length", [](auto& s) { s.WriteBytes("x", "abcd", 4); },
         [](auto& s) { s.WriteBytes("x", "abc", 3); }, false},
        {"new name", [](auto& s) { s.WriteInt("x", 1); },
         [](auto& s) {
             // "x" matches, but "y" has no counterpart in the first snapshot.
             s.WriteInt("x", 1);
             s.WriteInt("y", 1);
         },
         false},
        {"name left out",
         [](auto& s) {
             s.WriteInt("x", 1);
             s.WriteInt("y", 1);
         },
         [](auto& s) { s.WriteInt("x", 1); }, true},
        // Only the last write of a name counts.
        {"written twice, back to equal", [](auto& s) { s.WriteInt("x", 1); },
         [](auto& s) {
             // The 2 breaks identity for a moment and the 1 has to bring it back, so a flag
             // cleared at the first difference would not do.
             s.WriteInt("x", 2);
             s.WriteInt("x", 1);
         },
         true},
        {"written twice, last differs", [](auto& s) { s.WriteInt("x", 1); },
         [](auto& s) {
             // The reverse: the match found at the first write must be withdrawn by the second.
             s.WriteInt("x", 1);
             s.WriteInt("x", 2);
         },
         false},
        {"equal nested", [](auto& s) { WriteNested(s, 2); }, [](auto& s) { WriteNested(s, 2); }, true},
        {"nested change", [](auto& s) { WriteNested(s, 2); }, [](auto& s) { WriteNested(s, 3); }, false},
    };
    for (const SnapshotCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto first = Snapshot(nullptr, c.first);
        // Without a previous snapshot there is nothing to be identical to.
        EXPECT_FALSE(first->IsIdentical());
        auto second = Snapshot(first.get(), c.second);
        EXPECT_EQ(c.identical, second->IsIdentical());
    }
}

TEST(IncrementalMemDataObjectTest, EmptyFirstSnapshotIsNotIdentical)
{
    // No write ever differs here, so the missing predecessor alone has to make the answer false.
    CIncrementalMemDataObject first(nullptr, false, nullptr);
    EXPECT_FALSE(first.IsIdentical());
}

TEST(IncrementalMemDataObjectTest, EqualValuesShareTheirCells)
{
    const Writer write = [](IWriteDataStream& s) {
        s.WriteInt("i", 7);
        s.WriteDouble("d", 0.5);
        s.WriteString("t", "abc");
        s.WriteBool("b", true);
    };
    auto first = Snapshot(nullptr, write);
    auto second = Snapshot(first.get(), write);
    for (const char* name : {"i", "d", "t", "b"})
    {
        SCOPED_TRACE(name);
        ASSERT_NE(nullptr, second->FindCell(name));
        // Comparing the pointers proves that the cell itself is shared, not just that the values
        // are equal.
        EXPECT_EQ(first->FindCell(name)->get(), second->FindCell(name)->get());
        // One owner in each snapshot. FindCell returns a pointer to the held shared pointer, so
        // looking does not add to the count.
        EXPECT_EQ(2, second->FindCell(name)->use_count());
    }
    // The second snapshot must keep the shared cells alive on its own.
    first.reset();
    std::int32_t i = 0;
    char* text = nullptr;
    EXPECT_TRUE(second->ReadInt("i", i));
    EXPECT_EQ(7, i);
    ASSERT_TRUE(second->ReadString("t", text));
    EXPECT_STREQ("abc", text);
    // ReadString hands over an array allocated with new[], which the caller frees.
    delete[] text;
}

TEST(IncrementalMemDataObjectTest, NestedChangeKeepsSiblingsShared)
{
    auto first = Snapshot(nullptr, [](auto& s) {
        WriteNested(s, 2);
        s.WriteInt("other", 1);
    });
    auto second = Snapshot(first.get(), [](auto& s) {
        WriteNested(s, 3);
        s.WriteInt("other", 1);
    });
    EXPECT_FALSE(second->IsIdentical());
    EXPECT_EQ(first->FindCell("other")->get(), second->FindCell("other")->get());
    // FindCell gives a pointer to the shared pointer, hence the dereference before the arrow.
    const auto* firstInner = (*first->FindCell("inner"))->GetObject();
    const auto* secondInner = (*second->FindCell("inner"))->GetObject();
    // A change inside a node replaces the node, while the unchanged "a" within it is still shared
    // with the older node.
    ASSERT_NE(firstInner, secondInner);
    EXPECT_EQ(firstInner->FindCell("a")->get(), secondInner->FindCell("a")->get());
    EXPECT_NE(firstInner->FindCell("b")->get(), secondInner->FindCell("b")->get());
}

TEST(IncrementalMemDataObjectTest, CompareOfNeighbours)
{
    // Over the three snapshots "a" goes 1, 2, 3 and "b" goes 1, 1, 3. The first pair therefore
    // differs in one name and the second pair in both.
    auto first = Snapshot(nullptr, [](auto& s) {
        s.WriteInt("a", 1);
        s.WriteInt("b", 1);
    });
    auto second = Snapshot(first.get(), [](auto& s) {
        s.WriteInt("a", 2);
        s.WriteInt("b", 1);
    });
    auto third = Snapshot(second.get(), [](auto& s) {
        s.WriteInt("a", 3);
        s.WriteInt("b", 3);
    });

    CIncrementalMemDataObject onlyA(nullptr);
    // The difference holds the values of the argument, the snapshot being moved to, so "a" reads
    // 2. It is incremental because the equal "b" is left out.
    ASSERT_TRUE(first->Compare(*second, onlyA));
    EXPECT_TRUE(onlyA.IsIncremental());
    EXPECT_EQ(1u, onlyA.GetCount());
    std::int32_t a = 0;
    EXPECT_TRUE(onlyA.ReadInt("a", a));
    EXPECT_EQ(2, a);

    // Backwards works as well: the reader goes from second to first.
    CIncrementalMemDataObject back(nullptr);
    ASSERT_TRUE(second->Compare(*first, back));
    EXPECT_TRUE(back.ReadInt("a", a));
    EXPECT_EQ(1, a);

    CIncrementalMemDataObject all(nullptr);
    // Every name differs, so the result is whole and reads as a full stream.
    ASSERT_TRUE(second->Compare(*third, all));
    EXPECT_FALSE(all.IsIncremental());
    EXPECT_EQ(2u, all.GetCount());

    CIncrementalMemDataObject apart(nullptr);
    // The first and third are not neighbours: Compare refuses and leaves the target as it was.
    EXPECT_FALSE(first->Compare(*third, apart));
    EXPECT_EQ(0u, apart.GetCount());
    EXPECT_FALSE(apart.IsIncremental());
}

TEST(IncrementalMemDataObjectTest, NestedCompareHoldsOnlyTheChangedValue)
{
    auto first = Snapshot(nullptr, [](auto& s) { WriteNested(s, 2); });
    auto second = Snapshot(first.get(), [](auto& s) { WriteNested(s, 3); });
    CIncrementalMemDataObject difference(nullptr);
    ASSERT_TRUE(first->Compare(*second, difference));
    EXPECT_TRUE(difference.IsIncremental());
    // The difference goes down into nodes: "inner" is present, but holds "b" without the equal
    // "a".
    const auto* inner = (*difference.FindCell("inner"))->GetObject();
    ASSERT_NE(nullptr, inner);
    EXPECT_TRUE(inner->IsIncremental());
    EXPECT_FALSE(inner->HasValue("a"));
    EXPECT_TRUE(inner->HasValue("b"));
}

// Reads a vector of doubles "v0", "v1", ... at the given depth of nodes
// named "inner": the list reader keeps the elements that an incremental
// stream leaves out, and fails on them in a full stream.
struct CNestedVectorReader : IDeSerialize
{
    using Doubles = Orvex::Core::TDynamicVector<double>;
    CNestedVectorReader(Doubles& v, int d) : vector(v), depth(d) {}
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        if (depth == 0)
            return Orvex::Serialization::TVectorDeSerializer<Doubles>(vector, "v").DeSerializeFrom(stream);
        // Each level reads one node with a reader one step shallower, and depth 0 reads the list
        // itself. All levels refer to the same vector, so the innermost fills the caller's.
        CNestedVectorReader inner(vector, depth - 1);
        return stream.ReadObject("inner", inner);
    }
    Doubles& vector;
    int depth;
};

// Leaves out "v0" on purpose. Depth 2 gives "inner" within "inner" with "v1" = 5 at the bottom.
void WriteOnlySecondElement(IWriteDataStream& stream, int depth)
{
    if (depth == 0)
    {
        stream.WriteDouble("v1", 5.0);
        return;
    }
    stream.WriteObject("inner",
                       CWriterSerializer([depth](IWriteDataStream& n) { WriteOnlySecondElement(n, depth - 1); }));
}

TEST(IncrementalMemDataObjectTest, NestedNodesOfAPartialStreamReadAsIncremental)
{
    struct Case
    {
        int depth;
        bool partial;
    };
    // The full stream at depth 1 is the counter-check: the same data without the partial flag has
    // to fail on the missing "v0".
    const Case cases[] = {{0, true}, {1, true}, {2, true}, {1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << (c.partial ? " partial" : " full"));
        // The flag is given to the root alone, so nodes created by WriteObject have to take it
        // over for the nested list to merge.
        CIncrementalMemDataObject stream(nullptr, c.partial, nullptr);
        WriteOnlySecondElement(stream, c.depth);
        CNestedVectorReader::Doubles vector;
        // Both elements start with values that are not in the stream, so 7, 8 has to become 7, 5.
        vector.Add(7.0);
        vector.Add(8.0);
        CNestedVectorReader reader(vector, c.depth);
        // A partial stream merges: "v0" is unchanged, "v1" takes the value held.
        EXPECT_EQ(c.partial, reader.DeSerializeFrom(stream));
        if (!c.partial)
            continue;
        EXPECT_EQ(7.0, vector[0]);
        EXPECT_EQ(5.0, vector[1]);
    }
}

TEST(IncrementalMemDataObjectTest, StrictReads)
{
    auto snapshot = Snapshot(nullptr, [](auto& s) {
        s.WriteInt64("big", 5);
        s.WriteBytes("raw", "xyz", 3);
        s.WriteString("none", nullptr);
    });
    std::int32_t i = 42;
    // The number 5 would fit, but it was stored as int64, so the read fails and leaves 42 in
    // place.
    EXPECT_FALSE(snapshot->ReadInt("big", i));
    EXPECT_EQ(42, i);
    EXPECT_FALSE(snapshot->ReadInt("missing", i));

    std::size_t size = 0;
    // A null buffer asks for the size alone and succeeds.
    EXPECT_TRUE(snapshot->ReadBytes("raw", static_cast<void*>(nullptr), size));
    EXPECT_EQ(3u, size);
    char small[2];
    size = sizeof(small);
    // Two bytes can't hold three: the read fails, yet reports the size that is needed.
    EXPECT_FALSE(snapshot->ReadBytes("raw", static_cast<void*>(small), size));
    EXPECT_EQ(3u, size);

    // Starts as a non-null pointer, so the null afterwards must come from ReadString. A stored
    // null text is a successful read, unlike a missing name.
    char* text = reinterpret_cast<char*>(&i);
    EXPECT_TRUE(snapshot->ReadString("none", text));
    EXPECT_EQ(nullptr, text);
}

} // namespace
