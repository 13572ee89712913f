/*
 * Covers the descriptive data of filters and packages: names, version, category, change events and
 * the stored form. A filter info falls back to its full name when it has no short name, and its
 * setters fire an event when a value really changes. The category is an index in memory but text
 * in the store, so reading has to map it back. A read that returns false still takes over the
 * values it found and leaves the others as they were.
 */
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/FilterProductInfoUtils.h"
#include "Orvex/Audio/Plugin/CPackageInfo.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

namespace ProductInfoTests
{

using namespace Orvex::Audio::DSP;
using Orvex::Audio::Plugin::CPackageInfo;
using Orvex::Serialization::CMemDataObject;

// Counts its executions, so a test can tell exactly how many notifications a group of setters
// caused.
class CCounter : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

TEST(FilterProductInfoTest, ShortNameFallsBackToTheName)
{
    CFilterProductInfo info("Maker", "Long Name", "1.0");
    EXPECT_STREQ(info.GetShortName(), "Long Name");
    info.SetShortName("LN");
    EXPECT_STREQ(info.GetShortName(), "LN");
    EXPECT_EQ(info.GetCategory(), kFilterCategoryUndefined);
    EXPECT_STREQ(CFilterProductInfo(nullptr, nullptr).GetManufacturer(), "");
}

TEST(FilterProductInfoTest, SettersNotifyOnlyRealChanges)
{
    CFilterProductInfo info("Maker", "Name", "1.0", "(c)", "About", 3);
    CCounter counter;
    info.GetChangedEvent().Connect(counter);
    // Both calls repeat the values given to the constructor, so no event is due.
    info.SetVersion("1.0");
    info.SetCategory(3);
    EXPECT_EQ(counter.count, 0);
    // Three real changes give three events. The null manufacturer is one of them, because "Maker"
    // becomes an empty string.
    info.SetVersion("1.1");
    info.SetCategory(4);
    info.SetManufacturer(nullptr);
    EXPECT_EQ(counter.count, 3);
    EXPECT_STREQ(info.GetManufacturer(), "");
    // The counter is declared after info and so is destroyed first. Disconnecting keeps the event
    // from holding on to a command that is gone.
    info.GetChangedEvent().DisconnectAll(&counter);
}

TEST(FilterProductInfoTest, CopyKeepsAnEmptyShortNameEmpty)
{
    const CFilterProductInfo source("Maker", "Name", "2.0", "(c)", "About", 9);
    // GetOwnShortName returns the stored value without the fallback. If the copy took over
    // GetShortName instead, "Name" would become its own short name and the rename below would not
    // show through.
    CFilterProductInfo copy(static_cast<const IConstFilterProductInfo&>(source));
    EXPECT_STREQ(copy.GetOwnShortName(), "");
    EXPECT_STREQ(copy.GetComment(), "About");
    EXPECT_EQ(copy.GetCategory(), 9);
    copy.SetName("Renamed");
    EXPECT_STREQ(copy.GetShortName(), "Renamed");
}

TEST(FilterProductInfoTest, StoredFormRoundTripsWithTheCategoryText)
{
    const CFilterProductInfo source("Maker", "Name", "2.0", "(c)", "About", 9, "Nm");
    CMemDataObject store;
    EXPECT_TRUE(WriteFilterProductInfo(store, source));
    // Index 9 is stored as the text "Reverb". The string read out belongs to the caller and is
    // released with delete[].
    char* category = nullptr;
    ASSERT_TRUE(store.ReadString("category", category));
    EXPECT_STREQ(category, "Reverb");
    delete[] category;
    CFilterProductInfo read;
    EXPECT_TRUE(ReadFilterProductInfo(store, read));
    EXPECT_STREQ(read.GetName(), "Name");
    EXPECT_STREQ(read.GetShortName(), "Nm");
    EXPECT_STREQ(read.GetCopyright(), "(c)");
    EXPECT_EQ(read.GetCategory(), 9);
}

TEST(FilterProductInfoTest, UnknownCategoryTextKeepsTheIndexAndFails)
{
    struct Case
    {
        const char* text;
        int expected;
        bool ok;
    };
    // The match is case-sensitive. Text that matches no category leaves the index at 2, the value
    // the reading object starts with, and makes the read fail.
    const Case cases[] = {{"Reverb", 9, true}, {"reverb", 2, false}, {"", 2, false}, {"Other", 14, true}};
    for (const Case& c : cases)
    {
        const CFilterProductInfo source("M", "N", "1", "C", "D", 0);
        CMemDataObject store;
        WriteFilterProductInfo(store, source);
        // The other values come from a complete store, so the category text is what separates the
        // cases.
        store.WriteString("category", c.text);
        CFilterProductInfo read(nullptr, nullptr, nullptr, nullptr, nullptr, 2);
        EXPECT_EQ(ReadFilterProductInfo(store, read), c.ok) << c.text;
        EXPECT_EQ(read.GetCategory(), c.expected) << c.text;
    }
    // Index 15 has no category text. The write reports this as a failure and leaves the key out,
    // rather than storing a text that could not be read back.
    const CFilterProductInfo outside("M", "N", "1", "C", "D", 15);
    CMemDataObject store;
    EXPECT_FALSE(WriteFilterProductInfo(store, outside));
    EXPECT_FALSE(store.HasValue("category"));
}

TEST(PackageInfoTest, StoredFormRoundTripsAndMissingValuesFail)
{
    const CPackageInfo source("Maker", "Package", "Component");
    CMemDataObject store;
    EXPECT_TRUE(source.SerializeTo(store));
    CPackageInfo read;
    EXPECT_TRUE(read.DeSerializeFrom(store));
    EXPECT_STREQ(read.GetComponentName(), "Component");
    // Only the name is stored. It is taken over although the read fails, while the manufacturer
    // keeps its earlier value.
    CMemDataObject partial;
    partial.WriteString("name", "Only");
    CPackageInfo kept("A", "B", "C");
    EXPECT_FALSE(kept.DeSerializeFrom(partial));
    EXPECT_STREQ(kept.GetName(), "Only");
    EXPECT_STREQ(kept.GetManufacturer(), "A");
    CPackageInfo copy;
    copy.CopyFrom(source);
    EXPECT_STREQ(copy.GetManufacturer(), "Maker");
}

} // namespace ProductInfoTests
