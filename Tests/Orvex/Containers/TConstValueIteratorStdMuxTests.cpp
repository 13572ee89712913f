/*
 * Runs one parameterised test on the mux that chains appended iterators into a single sequence.
 * Each case appends its lists in order, walks the mux and compares the texts, with empty lists or
 * a null entry placed where the walk must step over them. The mux reports done until First is
 * called, which Walk does.
 */
#include "Orvex/Containers/TConstValueIteratorStdMux.h"

#include "Orvex/Containers/TStdConstValueIterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Orvex::Containers::IConstValueIterator;
using Orvex::Containers::TConstValueIteratorStdMux;

struct NameText
{
    const char* operator()(const std::string& name) const { return name.c_str(); }
};

using Names = std::vector<std::string>;

std::vector<std::string> Walk(IConstValueIterator<const char*>& names)
{
    std::vector<std::string> result;
    for (names.First(); !names.IsDone(); names.Next())
        result.emplace_back(names.GetValue());
    return result;
}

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
    // A null entry is accepted and adds nothing to the sequence.
    if (c.withNullEntry)
        mux.Append(nullptr);
    for (const Names& list : c.lists)
        mux.Append(new Orvex::Containers::TStdConstValueIterator<const char*, Names, NameText>(list));
    EXPECT_TRUE(mux.IsDone());
    EXPECT_EQ(Walk(mux), c.expected);
    // First makes the mux current again after the walk, so SetDone has something to end in the
    // cases with texts.
    mux.First();
    mux.SetDone();
    EXPECT_TRUE(mux.IsDone());
}

INSTANTIATE_TEST_SUITE_P(Cases, NamesMux,
                         ::testing::Values(MuxCase{"EmptyFirst", {{}, {"a"}, {"b"}}, false, {"a", "b"}},
                                           MuxCase{"EmptyBetween", {{"a"}, {}, {"b"}}, false, {"a", "b"}},
                                           MuxCase{"OnlyEmpty", {{}, {}}, false, {}},
                                           MuxCase{"NullEntry", {{"a", "c"}, {"b"}}, true, {"a", "c", "b"}}),
                         [](const auto& info) { return info.param.name; });

} // namespace
