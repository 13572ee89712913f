/*
 * Checks a factory that passes each request to its members in the order they were added and
 * returns the first answer. Members go in as clones, while the test keeps the originals and reads
 * their counters, which the clones share. Objects are destroyed through the aggregate that created
 * them, under the same type GUID.
 */
#include "Orvex/DataModel/Objects/CNamedObjectsFactoryAggregate.h"

#include "Orvex/DataModel/Support/CTestMetadataStore.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Support/TextWalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::DataModel::Objects::CNamedObjectsFactoryAggregate;
using OrvexTest::DataModelSupport::CTestMetadataStore;
namespace GUIDs = Orvex::Runtime::GUIDs;

using Names = std::vector<std::string>;

TEST(NamedObjectsFactoryAggregate, FirstMemberThatAnswersWins)
{
    CTestMetadataStore first;
    first.AddParam("gain", 0.25);
    CTestMetadataStore second;
    second.AddParam("gain", 0.75);
    second.AddParam("mix", 0.5);
    CNamedObjectsFactoryAggregate aggregate;
    aggregate.Add(first.Clone());
    aggregate.Add(second.Clone());

    // CreateObject returns an untyped pointer, so the cast has to name the interface that the GUID
    // asked for.
    auto* gain = static_cast<Orvex::DataModel::IConstCaptureParam*>(
        aggregate.CreateObject("gain", GUIDs::TypeGUID::IConstCaptureParam, nullptr));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->GetValue(), 0.25);
    EXPECT_TRUE(aggregate.DestroyObject(gain, GUIDs::TypeGUID::IConstCaptureParam));
    // The object goes back to the member that made it, here the first.
    EXPECT_EQ(first.DestroyedCount(), 1);

    // Names are listed member after member without removing duplicates, so "gain" appears twice
    // although only the first one can be created.
    EXPECT_EQ(OrvexTest::WalkTexts(aggregate.GetNames()), (Names{"gain", "gain", "mix"}));

    // The clone belongs to the caller. It answers "mix" from its second member, as the first does
    // not know that name.
    std::unique_ptr<Orvex::Runtime::IClonableNamedObjectsFactory> copy(aggregate.Clone());
    void* mix = copy->CreateObject("mix", GUIDs::TypeGUID::IConstCaptureParam, nullptr);
    EXPECT_NE(mix, nullptr);
    EXPECT_TRUE(copy->DestroyObject(mix, GUIDs::TypeGUID::IConstCaptureParam));
}

TEST(NamedObjectsFactoryAggregate, NullNameOrGUIDAsksNoMember)
{
    CTestMetadataStore member;
    member.AddParam("gain", 0.25);
    CNamedObjectsFactoryAggregate aggregate;
    aggregate.Add(member.Clone());
    EXPECT_EQ(aggregate.CreateObject(nullptr, GUIDs::TypeGUID::IConstCaptureParam, nullptr), nullptr);
    EXPECT_EQ(aggregate.CreateObject("gain", nullptr, nullptr), nullptr);
    // A null name or GUID is refused before any member is asked, so members need not expect one
    // from here.
    EXPECT_TRUE(member.Requests().empty());
    EXPECT_FALSE(aggregate.DestroyObject(nullptr, nullptr));
}

} // namespace
