/*
 * Checks how a plain constant looks through the capture parameter interface: as a number, as text
 * with two decimals and as something not captured. The flag passed with the constant decides
 * whether the adapter deletes it.
 */
#include "Orvex/DataModel/Math/CConstantToCaptureParamAdapter.h"

#include "Orvex/Math/CConstant.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Orvex::DataModel::Objects::CConstantToCaptureParamAdapter;
using Orvex::Math::CConstant;

namespace
{

// Takes over the returned array and frees it with delete[]. A null becomes "<null>", so a missing
// text fails the comparison instead of crashing.
std::string Text(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("<null>");
}

TEST(ConstantToCaptureParamAdapter, WithoutConstantShowsZeroAndNoCapture)
{
    CConstantToCaptureParamAdapter adapter;
    EXPECT_EQ(adapter.GetValue(), 0.0);
    EXPECT_EQ(Text(adapter.GetValueAsString()), "0.00");
    EXPECT_FALSE(adapter.IsCaptured());
    EXPECT_EQ(adapter.GetInfo().GetValueType(), 2);
    EXPECT_EQ(adapter.GetInfo().GetMin(), 0.0);
    EXPECT_EQ(adapter.GetInfo().GetMax(), 0.0);
    EXPECT_STREQ(adapter.GetInfo().GetUnit(), "");
}

TEST(ConstantToCaptureParamAdapter, BorrowedConstantIsReadLiveAndNotDeleted)
{
    CConstant constant(1.5);
    {
        // The inner scope destroys the adapter first, so reading the constant afterwards shows
        // that it was left alive.
        CConstantToCaptureParamAdapter adapter(&constant, false);
        EXPECT_EQ(Text(adapter.GetValueAsString()), "1.50");
        constant.SetValue(-3.0); // a formula parameter set by the model
        EXPECT_EQ(adapter.GetValue(), -3.0);
    }
    EXPECT_EQ(constant.GetValue(), -3.0);
}

TEST(ConstantToCaptureParamAdapter, OwnedConstantIsReleasedWithTheAdapter)
{
    // The leak checker of the sanitised build fails this test if it is not.
    CConstantToCaptureParamAdapter adapter(new CConstant(2.0), true);
    EXPECT_EQ(adapter.GetValue(), 2.0);
}

} // namespace
