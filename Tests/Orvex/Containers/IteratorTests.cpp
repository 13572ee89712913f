/*
 * Checks iterators that yield texts through one First, IsDone, GetValue and Next protocol: one
 * over a C array, a mux that joins two iterators, and a mux that takes any number through Append.
 * Walk restarts an iterator and copies its texts into strings, so results are compared by content.
 * The two-part mux can be read as soon as it is built, while the appending one reports done until
 * First is called.
 */
#include "Orvex/Containers/TConstValueIteratorCArrayAdapter.h"
#include "Orvex/Containers/TConstValueIteratorMux.h"
#include "Orvex/Containers/TConstValueIteratorStdMux.h"
#include "Orvex/Containers/TStdConstValueIterator.h"

#include "Orvex/Core/CCharString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Orvex::Containers::IConstValueIterator;
using Orvex::Containers::TConstValueIteratorCArrayAdapter;
using Orvex::Containers::TConstValueIteratorMux;
using Orvex::Containers::TConstValueIteratorStdMux;
using Orvex::Core::CCharString;

// Starts with First, so it returns the full sequence wherever the iterator stood before, and
// leaves the iterator done.
std::vector<std::string> Walk(IConstValueIterator<const char*>& iterator)
{
    std::vector<std::string> values;
    for (iterator.First(); !iterator.IsDone(); iterator.Next())
        values.emplace_back(iterator.GetValue());
    return values;
}

TEST(TConstValueIteratorCArrayAdapterTest, YieldsEveryTextThenIsDone)
{
    const CCharString texts[] = {"one", "two"};
    TConstValueIteratorCArrayAdapter<> iterator(texts, 2);
    EXPECT_EQ(Walk(iterator), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(iterator.IsDone());
    iterator.Next();
    EXPECT_TRUE(iterator.IsDone()) << "stepping past the end stays done";

    iterator.First();
    EXPECT_FALSE(iterator.IsDone());
    // SetDone is called on the first of two texts, so the Next that follows must not resume at
    // "two".
    iterator.SetDone();
    EXPECT_TRUE(iterator.IsDone());
    iterator.Next();
    EXPECT_TRUE(iterator.IsDone());

    // A null array counts as empty even though the count says 3.
    TConstValueIteratorCArrayAdapter<> none(nullptr, 3);
    EXPECT_TRUE(none.IsDone());
}

// Fresh iterators over a list of texts (the mux owns and deletes them).
IConstValueIterator<const char*>* Over(const std::vector<CCharString>& texts)
{
    return new TConstValueIteratorCArrayAdapter<>(texts.data(), static_cast<std::int32_t>(texts.size()));
}

TEST(TConstValueIteratorMuxTest, RunsThroughTheFirstThenTheSecond)
{
    const std::vector<CCharString> first = {"a", "b"};
    const std::vector<CCharString> second = {"c"};
    const std::vector<CCharString> empty;

    const struct
    {
        const std::vector<CCharString>* first;
        const std::vector<CCharString>* second;
        std::vector<std::string> expected;
    } cases[] = {
        {&first, &second, {"a", "b", "c"}},
        {&empty, &second, {"c"}},
        {&first, &empty, {"a", "b"}},
        {&empty, &empty, {}},
    };
    for (const auto& c : cases)
    {
        // The mux deletes its parts, so each case builds new iterators over the shared vectors.
        TConstValueIteratorMux<const char*> mux(Over(*c.first), Over(*c.second));
        std::vector<std::string> seen;
        // The first pass starts without First(): a fresh mux is ready.
        for (; !mux.IsDone(); mux.Next())
            seen.emplace_back(mux.GetValue());
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(Walk(mux), c.expected) << "First restarts both";
    }
}

TEST(TConstValueIteratorMuxTest, SetDoneEndsBothAndNullPartsCountAsEmpty)
{
    const std::vector<CCharString> first = {"a"};
    const std::vector<CCharString> second = {"b"};
    TConstValueIteratorMux<const char*> mux(Over(first), Over(second));
    // Both parts are still unread here. Ending just the first would let "b" through.
    mux.SetDone();
    EXPECT_TRUE(mux.IsDone());
    mux.Next();
    EXPECT_TRUE(mux.IsDone());

    TConstValueIteratorMux<const char*> onlySecond(nullptr, Over(second));
    EXPECT_EQ(Walk(onlySecond), (std::vector<std::string>{"b"}));
    TConstValueIteratorMux<const char*> nothing(nullptr, nullptr);
    EXPECT_TRUE(nothing.IsDone());
    // With no parts at all, First and Next must still be callable and leave the mux done.
    nothing.First();
    nothing.Next();
    EXPECT_TRUE(nothing.IsDone());
}

// Turns a stored std::string into the const char* the iterator yields. The pointer belongs to that
// string, so it holds only while the list is unchanged.
struct NameText
{
    const char* operator()(const std::string& name) const { return name.c_str(); }
};

using Names = std::vector<std::string>;

// One row of the parameterised test: each entry of lists becomes one appended iterator. The name
// becomes part of the test's name, so it may hold only letters, digits and underscores.
struct MuxCase
{
    const char* name;
    std::vector<Names> lists;
    bool withNullEntry;
    Names expected;
};

class NamesMux : public ::testing::TestWithParam<MuxCase>
{
};

TEST_P(NamesMux, YieldsEveryListInOrder)
{
    const MuxCase& c = GetParam();
    TConstValueIteratorStdMux<const char*> mux;
    // The null goes in ahead of the lists, so a walk has to get past it to reach the first text.
    if (c.withNullEntry)
        mux.Append(nullptr);
    for (const Names& list : c.lists)
        mux.Append(new Orvex::Containers::TStdConstValueIterator<const char*, Names, NameText>(list));
    // Appending does not position the mux: it is done here even when the lists hold texts, and
    // Walk's call to First starts it.
    EXPECT_TRUE(mux.IsDone());
    EXPECT_EQ(Walk(mux), c.expected);
    mux.First();
    mux.SetDone();
    EXPECT_TRUE(mux.IsDone());
}

// The last case expects a, c, b: the first list is finished before the second begins, with no
// sorting or alternating.
INSTANTIATE_TEST_SUITE_P(Cases, NamesMux,
                         ::testing::Values(MuxCase{"EmptyFirst", {{}, {"a"}, {"b"}}, false, {"a", "b"}},
                                           MuxCase{"EmptyBetween", {{"a"}, {}, {"b"}}, false, {"a", "b"}},
                                           MuxCase{"OnlyEmpty", {{}, {}}, false, {}},
                                           MuxCase{"NullEntry", {{"a", "c"}, {"b"}}, true, {"a", "c", "b"}}),
                         [](const auto& info) { return info.param.name; });

} // namespace
