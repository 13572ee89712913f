/*
 * Exercises three info classes through their setters, copies and change events. Watchers on an
 * info's event provider count notifications, and a fake graphic counts its own destruction, which
 * makes ownership visible. The string and custom property infos announce each copy once and must
 * survive being copied onto themselves. The action info instead has to keep track of whether it
 * owns the graphic it hands out.
 */
#include "Orvex/DataModel/Objects/CActionInfo.h"
#include "Orvex/DataModel/Objects/CCustomPropertyInfo.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/InfoTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace Orvex::DataModel::Objects;
using OrvexTest::InfoTest::CEventWatcher;
using OrvexTest::InfoTest::CFakeMetadata;
using OrvexTest::InfoTest::MetadataTag;

// A graphics double: the data model links no graphics library, only the
// header-only interfaces.
class CFakeGraphics : public Orvex::Graphics::I2DGraphics
{
public:
    // The counter belongs to the test and must outlive the fake, because the destructor writes to
    // it.
    explicit CFakeGraphics(int& deletions) : m_deletions(deletions) {}
    ~CFakeGraphics() override { ++m_deletions; }
    void Draw(Orvex::Graphics::IDrawSurface&) override {}
    bool HitTest(const Orvex::Core::C2DPoint&) override { return false; }
    bool SetOpacity(double) override { return false; }
    Orvex::Core::C2DSize GetSize() const override { return {}; }
    Orvex::Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeChanged; }
    void SetSize(const Orvex::Core::C2DSize&) override {}
    Orvex::Core::TIArgEventProvider<const Orvex::Core::C2DRectangle&>& GetRedrawEvent() override { return m_redraw; }
    bool IsTransparent() override { return true; }

private:
    int& m_deletions;
    // Mutable because the const getter hands out a non-const reference to it.
    mutable Orvex::Core::CEventProvider m_sizeChanged;
    Orvex::Core::TArgEventProvider<const Orvex::Core::C2DRectangle&> m_redraw;
};

TEST(CStringInfo, DefaultTextIsCopiedAndNeverNull)
{
    // A null default is accepted, but the getter still returns a real string.
    CStringInfo info("s", "c", nullptr);
    EXPECT_STREQ("", info.GetDefault());
    CEventWatcher watcher(info.GetEventProvider());
    // Setting an equal text is not filtered out: both calls raise an event, hence the count of 2.
    info.SetDefault("text");
    info.SetDefault("text");
    EXPECT_EQ(2, watcher.Count());
    EXPECT_STREQ("text", info.GetDefault());

    CStringInfo target;
    CEventWatcher targetWatcher(target.GetEventProvider());
    target = info;
    EXPECT_EQ(1, targetWatcher.Count());
    EXPECT_STREQ("text", target.GetDefault());
    EXPECT_STREQ("s", target.GetName());
    // Copying onto itself must not release the text before reading it. The cast makes the call go
    // through the read-only interface.
    target.CopyFrom(static_cast<const IConstStringInfo&>(target));
    EXPECT_STREQ("text", target.GetDefault());
}

TEST(CStringInfo, VectorsOfInfosCopyThroughAssignment)
{
    std::vector<CStringInfo> infos;
    infos.emplace_back("a", nullptr, "1");
    infos.emplace_back("b", nullptr, "2");
    infos.emplace_back("c", nullptr, "3");
    // Erasing the first element shifts the others down by assignment, so "b" and "c" must carry
    // their texts along.
    infos.erase(infos.begin());
    ASSERT_EQ(2u, infos.size());
    EXPECT_STREQ("b", infos[0].GetName());
    EXPECT_STREQ("3", infos[1].GetDefault());
}

TEST(CCustomPropertyInfo, DefaultValueStartsEmptyAndCopiesClone)
{
    CFakeMetadata::Counters counters;
    CFakeMetadata metadata(counters, "meta");
    const CCustomPropertyInfo source("prop", "c", &metadata);
    const CEmptyDynamicPropertyValue empty;
    EXPECT_TRUE(source.GetDefaultValue().IsEqual(empty));

    // The copy gets a default value object of its own, hence the differing addresses, while the
    // metadata still carries the same tag.
    const CCustomPropertyInfo copy(static_cast<const IConstCustomPropertyInfo&>(source));
    EXPECT_NE(&source.GetDefaultValue(), &copy.GetDefaultValue());
    EXPECT_EQ("meta", MetadataTag(copy.GetMetadata()));

    CCustomPropertyInfo target;
    CEventWatcher watcher(target.GetEventProvider());
    target.CopyFrom(source);
    EXPECT_EQ(1, watcher.Count());
    EXPECT_STREQ("prop", target.GetName());
    EXPECT_TRUE(target.GetDefaultValue().IsEqual(empty));
    target.CopyFrom(static_cast<const IConstCustomPropertyInfo&>(target));
    EXPECT_TRUE(target.GetDefaultValue().IsEqual(empty));
}

TEST(CActionInfo, GraphicsIsHandedOutUnchangedAndDeletedOnlyWhenOwned)
{
    int deletions = 0;
    {
        // Declared before the info, so it is destroyed after it and the info never holds a
        // dangling pointer.
        CFakeGraphics borrowed(deletions);
        CActionInfo info("act", nullptr, &borrowed, false);
        CEventWatcher watcher(info.GetEventProvider());
        EXPECT_EQ(&borrowed, info.GetGraphics());

        auto* owned = new CFakeGraphics(deletions);
        info.SetGraphics(owned, true);
        EXPECT_EQ(0, deletions);
        // Passing the pointer already held must not delete it, or the info would keep a dead
        // object. Only replacing it with null brings the count to 1.
        info.SetGraphics(owned, true);
        EXPECT_EQ(0, deletions);
        info.SetGraphics(nullptr, false);
        EXPECT_EQ(1, deletions);
        EXPECT_EQ(nullptr, info.GetGraphics());
        info.SetGraphics(new CFakeGraphics(deletions), true);
        // None of the four SetGraphics calls raises a change event.
        EXPECT_EQ(0, watcher.Count());
    }
    // The owned one with the info, the borrowed one with its scope.
    EXPECT_EQ(3, deletions);
}

} // namespace
