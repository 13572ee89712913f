/*
 * Tests font descriptions, fonts with a native handle of their own, fonts that share handles
 * through a manager, and the default font. A setter on a description only records the change; the
 * native font follows when GetNativeHandle is next called. The tests therefore change a
 * description first, ask for the handle next, and then compare handles or the manager's entry
 * count. That count rises when a shared font first asks for a handle nobody else holds, not when
 * the font is constructed.
 */
#include "Orvex/Core/TCommand.h"
#include "Orvex/Graphics/CFont.h"
#include "Orvex/Graphics/CFontManager.h"
#include "Orvex/Graphics/CSharedFont.h"
#include "Orvex/Graphics/DefaultFont.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"

#include "Platform/Raster/Fonts.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Orvex::Graphics;

// The command is given this object's address and the method to call, so the listener has to
// outlive the connection.
struct CountingListener
{
    void Count() { ++count; }
    int count = 0;
};

TEST(FontDescriptions, SettersNotifyOnlyChanges)
{
    CFontDescription description;
    CountingListener listener;
    Orvex::Core::TCommand<CountingListener> command(&listener, &CountingListener::Count);
    description.GetChangeEvent().Connect(command);

    // These four calls repeat what a new description already holds: weight 400, size 0 in mode 1
    // and an empty face. A null face counts as the empty one, so the total stays at 0.
    description.SetWeight(400);
    description.SetSize(0, 1);
    description.SetFace("");
    description.SetFace(nullptr);
    EXPECT_EQ(listener.count, 0);
    description.SetWeight(700);
    // The size stays 0 and only the mode goes from 1 to 0, which is enough to count as a change.
    description.SetSize(0, 0);
    description.SetItalic(true);
    description.SetUnderline(true);
    description.SetStrikeOut(true);
    description.SetQuality(3);
    description.SetFace("DejaVu Sans");
    EXPECT_EQ(listener.count, 7);

    CFontDescription copy(description);
    EXPECT_TRUE(copy.Equals(description));
    EXPECT_EQ(copy.Hash(), description.Hash());
    description.Assign(copy);
    EXPECT_EQ(listener.count, 7) << "assigning an equal description is no change";
    description.Assign(CFontDescription());
    EXPECT_EQ(listener.count, 8) << "one notification for every value";
    EXPECT_FALSE(copy.Equals(description));
    description.GetChangeEvent().DisconnectAll(&command);
}

TEST(Fonts, NativeFontIsRebuiltOnlyAfterAChange)
{
    CFontDescription description;
    description.SetFace("DejaVu Sans");
    description.SetSize(12, 1);
    CFont font(description);
    NativeFont first = font.GetNativeHandle();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(font.GetNativeHandle(), first);
    font.GetDescription().SetWeight(400);
    EXPECT_EQ(font.GetNativeHandle(), first) << "same weight: no change";
    // Neither setter touches the native font; the next GetNativeHandle picks up both changes at
    // once.
    font.GetDescription().SetWeight(700);
    font.GetDescription().SetItalic(true);
    NativeFont second = font.GetNativeHandle();
    ASSERT_NE(second, nullptr);
    Platform::Raster::LogFont native;
    Platform::Raster::GetFontLogFont(second, native);
    EXPECT_EQ(native.weight, 700);
    EXPECT_EQ(native.italic, 1);
    EXPECT_DOUBLE_EQ(font.GetCharacterHeight(nullptr), 12.0);

    std::unique_ptr<IFont> clone(font.Clone());
    // IFont hands out its description as an interface without Equals, hence the cast, which holds
    // because the clone of a CFont has a CFontDescription too.
    EXPECT_TRUE(static_cast<CFontDescription&>(clone->GetDescription()).Equals(font.GetDescription()));
    // The original still holds its handle here, so a different value means a second native font
    // and not a reused address.
    EXPECT_NE(clone->GetNativeHandle(), second);
}

TEST(Fonts, AttachDescribesTheHandleAndDetachHandsItOver)
{
    CFont font;
    font.GetDescription().SetFace("Nothing");
    // Attaching null puts the description back to its defaults, so "Nothing" becomes "". It also
    // leaves no change pending: otherwise the GetNativeHandle below would build a font from the
    // description instead of returning null.
    font.Attach(nullptr);
    EXPECT_STREQ(font.GetDescription().GetFace(), "");
    EXPECT_EQ(font.GetDescription().GetSize(), 0);
    EXPECT_EQ(font.GetDescription().GetQuality(), 1);
    EXPECT_EQ(font.GetDescription().GetWeight(), 400);
    EXPECT_EQ(font.GetDescription().GetSizeMode(), 1);
    EXPECT_EQ(font.GetNativeHandle(), nullptr) << "not dirty after Attach";

    CFontDescription description;
    description.SetFace("DejaVu Sans");
    description.SetSize(13, 1);
    description.SetQuality(2);
    NativeFont handle = CreateNativeFont(description);
    // Only the handle is passed in, so the size 13, mode 1 and quality 2 checked below must have
    // been read back from the native font.
    CFont attached(handle);
    EXPECT_EQ(attached.GetNativeHandle(), handle);
    EXPECT_EQ(attached.GetDescription().GetSize(), 13);
    EXPECT_EQ(attached.GetDescription().GetSizeMode(), 1);
    EXPECT_EQ(attached.GetDescription().GetQuality(), 2);
    NativeFont detached = attached.Detach();
    EXPECT_EQ(detached, handle);
    // After Detach the handle belongs to the caller again, and without this call it would leak.
    DeleteNativeObject(detached);
}

// The fonts are locals of the test bodies, so they are gone before the fixture destroys the
// manager they give their handles back to.
class SharedFonts : public ::testing::Test
{
protected:
    SharedFonts()
    {
        twelve.SetFace("DejaVu Sans");
        twelve.SetSize(12, 1);
    }

    CFontManager manager;
    CFontDescription twelve;
};

TEST_F(SharedFonts, EqualDescriptionsShareOneNativeFont)
{
    auto first = std::make_unique<CSharedFont>(manager, twelve);
    auto second = std::make_unique<CSharedFont>(manager, twelve);
    NativeFont handle = first->GetNativeHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(second->GetNativeHandle(), handle);
    EXPECT_EQ(manager.GetEntryCount(), 1u);
    first.reset();
    Platform::Raster::LogFont native;
    EXPECT_TRUE(Platform::Raster::GetFontLogFont(second->GetNativeHandle(), native)) << "still valid";
    second.reset();
    EXPECT_EQ(manager.GetEntryCount(), 0u);
}

TEST_F(SharedFonts, AChangedFontGivesBackWhatItAcquired)
{
    CSharedFont changing(manager, twelve);
    CSharedFont staying(manager, twelve);
    NativeFont twelveHandle = changing.GetNativeHandle();
    EXPECT_EQ(staying.GetNativeHandle(), twelveHandle);

    changing.GetDescription().SetSize(14, 1);
    // The font still holds its reference to the 12 entry although its description already says 14.
    // It has to remember what it acquired, because releasing by the current description would give
    // back the wrong entry.
    EXPECT_EQ(changing.GetAcquiredDescription().GetSize(), 12);
    NativeFont fourteen = changing.GetNativeHandle();
    EXPECT_NE(fourteen, twelveHandle);
    EXPECT_EQ(changing.GetAcquiredDescription().GetSize(), 14);
    // One entry at 12, held by the unchanged font, and one at 14.
    EXPECT_EQ(manager.GetEntryCount(), 2u);
    Platform::Raster::LogFont native;
    ASSERT_TRUE(Platform::Raster::GetFontLogFont(staying.GetNativeHandle(), native));
    // A size of 12 in mode 1 is stored as a negative height in the native font.
    EXPECT_EQ(native.height, -12);

    // The last font at 12 goes: its entry and native font go with it, once.
    CSharedFont other(manager, twelve);
    // This font never asked for a handle at 12, so it holds nothing there and joins the 14 entry
    // directly.
    other.GetDescription().SetSize(14, 1);
    EXPECT_EQ(other.GetNativeHandle(), fourteen);
    // The first font moves from 14 to 16, and 14 lives on through the third. The second then moves
    // from 12 to 14 and was the last at 12, so that entry goes and 14 and 16 remain.
    changing.GetDescription().SetSize(16, 1);
    changing.GetNativeHandle();
    staying.GetDescription().SetSize(14, 1);
    staying.GetNativeHandle();
    EXPECT_EQ(manager.GetEntryCount(), 2u);
}

TEST_F(SharedFonts, ClonesAcquireTheirOwnReference)
{
    auto font = std::make_unique<CSharedFont>(manager, twelve);
    font->GetNativeHandle();
    std::unique_ptr<IFont> clone(font->Clone());
    font.reset();
    EXPECT_EQ(manager.GetEntryCount(), 0u) << "the clone has not acquired yet";
    EXPECT_NE(clone->GetNativeHandle(), nullptr);
    EXPECT_EQ(manager.GetEntryCount(), 1u);
}

// Both accessors return references into one shared font, so a change made through either would
// reach every user of the default font, including later tests. This one only reads.
TEST(DefaultFont, IsDejaVuSansAtHeightEleven)
{
    IFont& font = GetDefaultFont();
    EXPECT_EQ(&font, &GetDefaultFont());
    EXPECT_EQ(&GetDefaultFontDescription(), &font.GetDescription());
    EXPECT_STREQ(font.GetDescription().GetFace(), "DejaVu Sans");
    EXPECT_EQ(font.GetDescription().GetSize(), 11);
    EXPECT_EQ(font.GetDescription().GetSizeMode(), 1);
    EXPECT_EQ(font.GetDescription().GetWeight(), 400);
    EXPECT_EQ(font.GetDescription().GetQuality(), 1);
    EXPECT_NE(font.GetNativeHandle(), nullptr);
    EXPECT_DOUBLE_EQ(font.GetCharacterHeight(nullptr), 11.0);
}

} // namespace
