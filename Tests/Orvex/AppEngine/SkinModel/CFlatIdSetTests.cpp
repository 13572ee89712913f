#include "Orvex/AppEngine/SkinModel/CFlatIdSet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::CFlatIdSet;

// Against a std::set with a fixed seed: ids that share their openings,
// repeated ones, and enough of them that the table grows many times.
TEST(CFlatIdSet, HoldsWhatAnOrderedSetHolds)
{
    std::mt19937 random(93);
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i)
        texts.push_back("dsp.input" + std::to_string(random() % 1500));
    texts.push_back("");
    CFlatIdSet set;
    std::set<std::string> reference;
    for (const std::string& text : texts)
        EXPECT_EQ(set.Insert(text), reference.insert(text).second) << text;
    EXPECT_EQ(set.GetCount(), reference.size());
    for (int i = 0; i < 3000; ++i)
    {
        const std::string probe = "dsp.input" + std::to_string(i);
        EXPECT_EQ(set.Contains(probe), reference.count(probe) != 0) << probe;
    }
    EXPECT_TRUE(set.Contains(""));
    EXPECT_FALSE(set.Contains("dsp.input"));
    std::set<std::string> walked;
    set.ForEach([&walked](std::string_view id) { EXPECT_TRUE(walked.emplace(id).second); });
    EXPECT_EQ(walked, reference);

    set.Clear();
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_FALSE(set.Contains(texts.front()));
    EXPECT_TRUE(set.Insert(texts.front()));
}

} // namespace
