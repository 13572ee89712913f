/*
 * Pins down how object descriptions hold their name, comment and metadata: what is copied, cloned,
 * borrowed or shared, and when a change is notified. Instance counters in the fake metadata make
 * clones and deletions visible, while pointer comparisons tell a shared text or borrowed object
 * from a copy. The last test extends this to derived descriptions, where a default or a unit is
 * copied along with the names. Null stands for a missing text throughout, and the getters turn it
 * into "".
 */
#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"

#include "Orvex/DataModel/InfoTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Orvex::DataModel::CObjectInfo;
using Orvex::DataModel::IConstObjectInfo;
using Orvex::DataModel::IObjectInfo;
using OrvexTest::InfoTest::CEventWatcher;
using OrvexTest::InfoTest::CFakeMetadata;
using OrvexTest::InfoTest::MetadataTag;

TEST(CObjectInfo, MissingTextsReadAsEmpty)
{
    const CObjectInfo info;
    EXPECT_STREQ("", info.GetName());
    EXPECT_STREQ("", info.GetComment());
    // Unlike the texts, missing metadata stays null, so callers have to check for it.
    EXPECT_EQ(nullptr, info.GetMetadata());

    CObjectInfo named("a", "b");
    named.SetName(nullptr);
    named.SetComment(nullptr);
    EXPECT_STREQ("", named.GetName());
    EXPECT_STREQ("", named.GetComment());
}

TEST(CObjectInfo, CopiesTextsAndClonesMetadataAtConstruction)
{
    // Declared outside the block because the metadata objects report to it and the last check
    // reads it after they are gone.
    CFakeMetadata::Counters counters;
    std::string name = "Gain";
    {
        CFakeMetadata metadata(counters, "meta");
        CObjectInfo info(name.c_str(), "comment", &metadata);
        // The caller's buffer now reads "Xain", while the description keeps the characters it
        // copied.
        name[0] = 'X';
        EXPECT_STREQ("Gain", info.GetName());
        EXPECT_NE(&metadata, info.GetMetadata());
        EXPECT_EQ("meta", MetadataTag(info.GetMetadata()));
        EXPECT_EQ(1, counters.clones);
        // The local original and the clone inside info; the copy below makes a second clone of its
        // own.
        EXPECT_EQ(2, counters.alive);

        const CObjectInfo copy(info);
        EXPECT_STREQ("Gain", copy.GetName());
        EXPECT_STREQ("comment", copy.GetComment());
        EXPECT_EQ(2, counters.clones);
        EXPECT_NE(info.GetMetadata(), copy.GetMetadata());
    }
    EXPECT_EQ(0, counters.alive);
}

TEST(CObjectInfo, EverySetterNotifiesOnceEvenWithoutChange)
{
    CFakeMetadata::Counters counters;
    CFakeMetadata metadata(counters, "m");
    CObjectInfo info("n", "c");
    CObjectInfo other("n2", "c2");
    CEventWatcher watcher(info.GetEventProvider());

    IObjectInfo& writable = info;
    // The first two steps write the values already held, so a setter that skipped equal values
    // would fail here. The last step does the same with null metadata.
    const std::function<void()> steps[] = {
        [&] { writable.SetName("n"); },
        [&] { writable.SetComment("c"); },
        [&] { writable.SetMetadata(&metadata); },
        [&] { writable.SetMetadata(nullptr); },
        [&] { writable.CopyFrom(other); },
        [&] { info.AssignNames(other); },
        [&] { info = static_cast<const IConstObjectInfo&>(other); },
        [&] { info.SetMetadata(nullptr, false); },
    };
    int expected = 0;
    for (const auto& step : steps)
    {
        step();
        ++expected;
        EXPECT_EQ(expected, watcher.Count());
    }
    // Just the local metadata is left: the clone made by the third step was deleted when the
    // fourth set null.
    EXPECT_EQ(1, counters.alive);
}

TEST(CObjectInfo, SetMetadataClonesButTheOwnedFormStoresThePointer)
{
    CFakeMetadata::Counters counters;
    CObjectInfo info;
    {
        CFakeMetadata borrowed(counters, "borrowed");
        // With false the pointer is stored as it is and stays the caller's, so the object must
        // outlive its use by the description.
        info.SetMetadata(&borrowed, false);
        EXPECT_EQ(&borrowed, info.GetMetadata());
        EXPECT_EQ(0, counters.clones);
        // Replacing a borrowed store never deletes it.
        info.SetMetadata(new CFakeMetadata(counters, "owned"), true);
        // "borrowed" and "owned" are both alive, as ownership of the second has passed to the
        // description.
        EXPECT_EQ(2, counters.alive);
        EXPECT_EQ("owned", MetadataTag(info.GetMetadata()));
        // The same owned pointer again is kept, not deleted.
        info.SetMetadata(info.GetMetadata(), true);
        EXPECT_EQ(2, counters.alive);
        // The cloning form deletes the owned store it replaces.
        static_cast<IObjectInfo&>(info).SetMetadata(&borrowed);
        // The count stays at 2 because one object came and one went: the clone of "borrowed"
        // replaced "owned".
        EXPECT_EQ(2, counters.alive);
        EXPECT_EQ("borrowed", MetadataTag(info.GetMetadata()));
        EXPECT_NE(&borrowed, info.GetMetadata());
    }
    // The local object has left its scope; the remaining one is the clone that info still owns.
    EXPECT_EQ(1, counters.alive);
}

TEST(CObjectInfo, CopyFromCopiesNamesAndClonesMetadataAlsoFromItself)
{
    CFakeMetadata::Counters counters;
    CFakeMetadata metadata(counters, "src");
    CObjectInfo source("name", "comment", &metadata);
    CObjectInfo target("old", "old comment");
    target.CopyFrom(source);
    EXPECT_STREQ("name", target.GetName());
    EXPECT_STREQ("comment", target.GetComment());
    EXPECT_EQ("src", MetadataTag(target.GetMetadata()));
    EXPECT_NE(source.GetMetadata(), target.GetMetadata());

    // Source and target are the same object here, so the old texts and metadata must not be
    // released before they have been read.
    target.CopyFrom(target);
    EXPECT_STREQ("name", target.GetName());
    EXPECT_STREQ("comment", target.GetComment());
    EXPECT_EQ("src", MetadataTag(target.GetMetadata()));

    // AssignNames leaves the metadata alone.
    CObjectInfo bare("x", "y");
    target.AssignNames(bare);
    EXPECT_STREQ("x", target.GetName());
    EXPECT_EQ("src", MetadataTag(target.GetMetadata()));
}

TEST(CObjectInfo, IsEqualComparesStoredTextsByteForByte)
{
    struct Case
    {
        const char* name;
        const char* comment;
        const char* otherName;
        const char* otherComment;
        bool equal;
    };
    // The two sides are not treated alike. A missing text on the right counts as empty, so ""
    // against null is equal; a missing text on the left makes the result false, even against null.
    const Case cases[] = {
        {"a", "b", "a", "b", true},
        {"a", "", "a", nullptr, true},
        {"a", "b", "A", "b", false},
        {"a", "b", "a", "b ", false},
        // A description missing its own name or comment equals none.
        {nullptr, "b", nullptr, "b", false},
        {"a", nullptr, "a", nullptr, false},
    };
    for (const Case& c : cases)
    {
        const CObjectInfo info(c.name, c.comment);
        const CObjectInfo other(c.otherName, c.otherComment);
        // The null checks are needed because streaming a null character pointer is undefined.
        EXPECT_EQ(c.equal, info.IsEqual(other))
            << (c.name ? c.name : "null") << "/" << (c.comment ? c.comment : "null");
    }
}

// Copies of a description share its texts; each stays its own: a later set
// on either side leaves the other as it was. Through the interfaces a
// missing text reads as "", so a copy holds "" where its source held none,
// whether the source shares its texts or not.
TEST(CObjectInfo, CopiesShareTextsAndSetsStayTheirOwn)
{
    using Orvex::DataModel::Objects::CParamInfo;
    using Orvex::DataModel::Objects::CStringInfo;
    struct Source
    {
        const char* name;
        const char* comment;
    };
    // Covers ordinary texts, empty ones, both missing, and a name without a comment.
    const Source sources[] = {{"Gain", "A comment"}, {"", ""}, {nullptr, nullptr}, {"Gain", nullptr}};
    for (const Source& s : sources)
    {
        SCOPED_TRACE(std::string(s.name != nullptr ? s.name : "null") + "/" + (s.comment ? s.comment : "null"));
        // The name also serves as the default, so one table entry exercises the copying of both.
        CStringInfo source(s.name, s.comment, s.name);
        const CStringInfo byConstruction(source);
        CStringInfo byCopy("old", "old", "old");
        byCopy = source;
        // Starts with "old" in all three texts, so the default that AssignNames leaves alone can
        // be told from the names it replaces.
        CStringInfo namesOnly("old", "old", "old");
        namesOnly.AssignNames(source);
        const CObjectInfo plain(static_cast<const IConstObjectInfo&>(source));
        for (const IConstObjectInfo* copy : {static_cast<const IConstObjectInfo*>(&byConstruction),
                                             static_cast<const IConstObjectInfo*>(&byCopy),
                                             static_cast<const IConstObjectInfo*>(&namesOnly),
                                             static_cast<const IConstObjectInfo*>(&plain)})
        {
            EXPECT_STREQ(source.GetName(), copy->GetName());
            EXPECT_STREQ(source.GetComment(), copy->GetComment());
            // Compares addresses, not characters. Empty and missing names are left out and
            // compared by content alone above.
            if (s.name != nullptr && s.name[0] != '\0')
                EXPECT_EQ(source.GetName(), copy->GetName()) << "one shared text";
            // The copy holds both texts, so it equals a description with the
            // same ones.
            EXPECT_TRUE(dynamic_cast<const CObjectInfo&>(*copy).IsEqual(
                CObjectInfo(source.GetName(), source.GetComment())));
        }
        EXPECT_STREQ(source.GetDefault(), byConstruction.GetDefault());
        EXPECT_STREQ(source.GetDefault(), byCopy.GetDefault());
        EXPECT_STREQ("old", namesOnly.GetDefault());

        // The copies were made before these sets and must still show the starting texts, although
        // they shared them with the source.
        source.SetName("Changed");
        source.SetDefault("Changed");
        EXPECT_STREQ(s.name != nullptr ? s.name : "", byConstruction.GetName());
        EXPECT_STREQ(s.name != nullptr ? s.name : "", byCopy.GetDefault());
        // Now the set is on the copy's side, and neither the source nor the other copy may follow
        // it.
        byCopy.SetComment("Own");
        EXPECT_STREQ(s.comment != nullptr ? s.comment : "", byConstruction.GetComment());
        EXPECT_STREQ(s.comment != nullptr ? s.comment : "", source.GetComment());
    }

    // A unit the same way; copying a description over itself keeps its texts.
    CParamInfo param(Orvex::DataModel::Objects::kParamReal, 0.0, 1.0, 0.0, "Level", "dB", "Comment");
    const CParamInfo copy(param);
    // An address comparison again: the unit is one shared text until the set below gives param its
    // own, leaving "dB" in the copy.
    EXPECT_EQ(param.GetUnit(), copy.GetUnit());
    param.SetUnit("%");
    EXPECT_STREQ("dB", copy.GetUnit());
    param.CopyFrom(static_cast<const Orvex::DataModel::Objects::IConstParamInfo&>(param));
    EXPECT_STREQ("%", param.GetUnit());
    EXPECT_STREQ("Level", param.GetName());
    EXPECT_STREQ("Comment", param.GetComment());
}

} // namespace
