/*
 * Checks a store that keeps built formula functions under their kind, text and variable names
 * until someone asks for them. The tests hand ownership over in a unique_ptr but remember the raw
 * address, so that comparing addresses tells a kept function from a newly built one. Keep fills
 * the store, the TakeOrBuild calls take a match out or build on a miss, and Clear drops what is
 * left.
 */
#include "Orvex/AppEngine/ModelFactory/CBuiltFormulas.h"

#include "Orvex/Math/FormulaBuilders.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Orvex::AppEngine::CBuiltFormulas;

// A kept function is handed out once, to the same kind, text and variable
// names only; everything else is built anew.
TEST(BuiltFormulas, HandOutEachKeptFunctionOnceToItsOwnKey)
{
    CBuiltFormulas kept;
    auto* constant = CreateParametrizedConstantFromFormula("k * 5");
    auto* curve = CreateParametrizedFunctionFromFormula("x * k", "t");
    // The order of the names belongs to the key: this one is kept under y, x, so asking for the
    // same text with x, y below misses it.
    auto* surface = CreateParametrizedBinaryFunctionFromFormula("x - y", "y", "x");
    kept.Keep("k * 5", std::unique_ptr<CBuiltFormulas::Constant>(constant));
    kept.Keep("x * k", "t", std::unique_ptr<CBuiltFormulas::Curve>(curve));
    kept.Keep("x - y", "y", "x", std::unique_ptr<CBuiltFormulas::Surface>(surface));
    kept.Keep("1 +", std::unique_ptr<CBuiltFormulas::Constant>(CreateParametrizedConstantFromFormula("1 +")));
    kept.Keep(nullptr, std::unique_ptr<CBuiltFormulas::Constant>(CreateParametrizedConstantFromFormula("1")));

    // Other variable names or another kind: built anew.
    const std::unique_ptr<CBuiltFormulas::Curve> overX(kept.TakeOrBuildCurve("x * k", "x"));
    ASSERT_NE(overX, nullptr);
    EXPECT_NE(overX.get(), curve);
    const std::unique_ptr<CBuiltFormulas::Surface> straight(kept.TakeOrBuildSurface("x - y", "x", "y"));
    ASSERT_NE(straight, nullptr);
    EXPECT_NE(straight.get(), surface);
    // Text is compared as written: without the spaces it is another key, although the formula
    // means the same.
    const std::unique_ptr<CBuiltFormulas::Constant> otherText(kept.TakeOrBuildConstant("k*5"));
    EXPECT_NE(otherText.get(), constant);

    // The first result stays alive here, so a new object cannot reuse its address and unequal
    // pointers do prove a second build.
    const std::unique_ptr<CBuiltFormulas::Constant> first(kept.TakeOrBuildConstant("k * 5"));
    const std::unique_ptr<CBuiltFormulas::Constant> second(kept.TakeOrBuildConstant("k * 5"));
    EXPECT_EQ(first.get(), constant);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second.get(), constant) << "handed out once";
    const std::unique_ptr<CBuiltFormulas::Curve> overT(kept.TakeOrBuildCurve("x * k", "t"));
    EXPECT_EQ(overT.get(), curve);
    const std::unique_ptr<CBuiltFormulas::Surface> swapped(kept.TakeOrBuildSurface("x - y", "y", "x"));
    EXPECT_EQ(swapped.get(), surface);
    EXPECT_TRUE(kept.IsEmpty()) << "failed formulas and null texts are not kept";
    EXPECT_EQ(kept.TakeOrBuildConstant("1 +"), nullptr);
    EXPECT_EQ(kept.TakeOrBuildConstant(nullptr), nullptr);
}

TEST(BuiltFormulas, ClearDropsWhatIsKept)
{
    CBuiltFormulas kept;
    auto* constant = CreateParametrizedConstantFromFormula("2");
    kept.Keep("2", std::unique_ptr<CBuiltFormulas::Constant>(constant));
    EXPECT_FALSE(kept.IsEmpty());
    kept.Clear();
    EXPECT_TRUE(kept.IsEmpty());
    const std::unique_ptr<CBuiltFormulas::Constant> built(kept.TakeOrBuildConstant("2"));
    // The old object is gone and its address may be used again, so the value is checked and not
    // the pointer.
    ASSERT_NE(built, nullptr);
    ASSERT_NE(built->GetFunction(), nullptr);
    EXPECT_EQ(built->GetFunction()->GetValue(), 2.0);
}

} // namespace
