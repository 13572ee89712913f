/*
 * Exercises the capture objects that hold text, a curve function or a surface function, and the
 * type information of their interfaces. Counting commands are connected to two events: one fires
 * when the value changes, the other on each write, even an equal one. Text is compared by content,
 * while functions are compared by object identity, so an equal constant in another object still
 * counts as a change. The tests also fix who owns a function and what each object holds when it is
 * given none.
 */
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Runtime/TTypeInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Orvex::DataModel::Objects;
using Orvex::Math::CConstantBinaryFunction;
using Orvex::Math::CConstantFunction;
using OrvexTest::CaptureTest::CCountingCommand;

namespace
{

// Takes ownership of the returned array and frees it with delete[], so the conversion must
// allocate with new[]. A null result becomes "<null>", which keeps it apart from empty text in a
// failed comparison.
std::string Text(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("<null>");
}

TEST(CaptureString, StartsWithItsTextOrEmpty)
{
    EXPECT_STREQ(CCaptureString().GetValue(), "");
    EXPECT_STREQ(CCaptureString(nullptr).GetValue(), "");
    EXPECT_STREQ(CCaptureString("abc").GetValue(), "abc");
}

TEST(CaptureString, SameTextTwiceFiresOneChangeAndTwoWrites)
{
    CCaptureString text;
    CCountingCommand changed;
    CCountingCommand written;
    text.GetValueChangedEvent().Connect(changed);
    text.GetValueWrittenEvent().Connect(written);

    std::string buffer = "hello";
    text.SetValue(buffer.c_str());
    // Overwriting the caller's buffer shows whether the object kept a pointer to it.
    buffer = "HELLO";
    EXPECT_STREQ(text.GetValue(), "hello"); // a private copy
    text.SetValue("hello");
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(written.count, 2);

    // The argument points into the object's own storage, so the setter must not free that storage
    // before it has compared or copied the text.
    text.SetValue(text.GetValue());
    EXPECT_STREQ(text.GetValue(), "hello");
    EXPECT_EQ(changed.count, 1);
}

TEST(CaptureString, TextConversionsCopyAndWrite)
{
    CCaptureString text("a b");
    EXPECT_EQ(Text(text.GetValueAsString()), "a b");
    text.SetValueFromString("next");
    EXPECT_STREQ(text.GetValue(), "next");
}

TEST(CaptureCurve, WithoutFunctionHoldsIdentity)
{
    CCaptureCurve curve;
    // With no function given, the curve returns its input: 3.5 gives 3.5 and -2.0 gives -2.0.
    EXPECT_EQ(curve.GetValue().Evaluate(3.5), 3.5);
    EXPECT_EQ(curve.GetValue().Evaluate(-2.0), -2.0);
}

TEST(CaptureCurve, ComparesFunctionsByIdentity)
{
    // Passing true hands the function over to the curve, so the test does not delete it.
    CCaptureCurve curve(new CConstantFunction(2.0), true);
    CCountingCommand changed;
    CCountingCommand written;
    curve.GetValueChangedEvent().Connect(changed);
    curve.GetValueWrittenEvent().Connect(written);

    // Writing the held function back is a write but no change, because it is the same object.
    curve.SetValue(curve.GetValue());
    EXPECT_EQ(changed.count, 0);
    EXPECT_EQ(written.count, 1);

    const CConstantFunction same(2.0);
    // Both functions evaluate to 2.0, but they are different objects, so the change event fires.
    // The curve stores a clone, which lets the caller's function go out of scope independently.
    curve.SetValue(same);
    EXPECT_EQ(changed.count, 1);
    EXPECT_NE(&curve.GetValue(), &same); // an owned clone
    EXPECT_EQ(curve.GetValue().Evaluate(0.0), 2.0);
}

TEST(CaptureCurve, BorrowedFunctionIsUsedButNotDeleted)
{
    CConstantFunction function(4.0);
    {
        // Passing false leaves ownership with the test. The function is on the stack, so a delete
        // by the curve would be an error, and it must still evaluate after the inner scope ends.
        CCaptureCurve curve(&function, false);
        EXPECT_EQ(&curve.GetValue(), &function);
    }
    EXPECT_EQ(function.Evaluate(1.0), 4.0);
}

TEST(CaptureCurve, TextShowsTheInfoNameAndIsNotParsed)
{
    CCaptureCurve curve;
    EXPECT_EQ(Text(curve.GetValueAsString()), "");
    curve.GetEditableInfo().SetName("Response");
    EXPECT_EQ(Text(curve.GetValueAsString()), "Response");
    // The address is kept because a rejected text must leave the very same function in place, not
    // an equal replacement.
    const Orvex::Math::IFunction* before = &curve.GetValue();
    EXPECT_FALSE(curve.SetValueFromString("1"));
    EXPECT_EQ(&curve.GetValue(), before);
}

TEST(CaptureSurface, WithoutFunctionHoldsTheInfoDefaultConstant)
{
    CCaptureSurface surface;
    EXPECT_EQ(surface.GetValue().Evaluate(1.0, 2.0), 0.0);
    // The surface has a constant of its own and does not share the object that belongs to its
    // info.
    EXPECT_NE(&surface.GetValue(), &surface.GetInfo().GetDefaultFunction());
}

TEST(CaptureSurface, TakesTheGivenFunctionAndComparesByIdentity)
{
    CCaptureSurface surface(new CConstantBinaryFunction(7.0), true);
    EXPECT_EQ(surface.GetValue().Evaluate(0.0, 0.0), 7.0);
    CCountingCommand changed;
    surface.GetValueChangedEvent().Connect(changed);
    surface.SetValue(surface.GetValue());
    EXPECT_EQ(changed.count, 0);
    // Another object with the same constant 7.0 is still a change. It is a temporary that ends
    // with this statement, so the surface cannot rely on its address afterwards.
    surface.SetValue(CConstantBinaryFunction(7.0));
    EXPECT_EQ(changed.count, 1);
}

TEST(CaptureKindsTypeInfo, ReportTheirNamesAndGUIDs)
{
    using Orvex::Runtime::TTypeInfo;
    namespace DM = Orvex::DataModel;
    struct Case
    {
        const Orvex::Runtime::IRTTypeInfo& info;
        const char* name;
        const char* guid;
    };
    const Case cases[] = {
        {TTypeInfo<DM::ICaptureString>::GetInstance(), "ICaptureString", "{1D41C51D-D802-4836-BFC9-14D33EDE6974}"},
        {TTypeInfo<DM::IConstCaptureString>::GetInstance(), "IConstCaptureString",
         "{30196F3F-B5D5-4571-930A-83D3F0E32D16}"},
        {TTypeInfo<DM::ICaptureCurve>::GetInstance(), "ICaptureCurve", "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}"},
        {TTypeInfo<DM::IConstCaptureCurve>::GetInstance(), "IConstCaptureCurve",
         "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}"},
        {TTypeInfo<DM::ICaptureSurface>::GetInstance(), "ICaptureSurface", "{98B642F9-935C-4f63-94FD-66A23E6E11B2}"},
        {TTypeInfo<DM::IConstCaptureSurface>::GetInstance(), "IConstCaptureSurface",
         "{72BCFC64-1048-4321-BA13-3A56808BD2F3}"},
    };
    for (const Case& c : cases)
    {
        // Both comparisons are case-sensitive, so the mixed case of the GUID texts is part of what
        // is expected.
        EXPECT_STREQ(c.info.GetName(), c.name);
        EXPECT_STREQ(c.info.GetGUID(), c.guid);
    }
}

} // namespace
