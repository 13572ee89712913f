/*
 * Exercises a group that listens to member objects held under aliases and turns their value
 * changes and captures into events of its own. Several captured members count as one group
 * capture, which begins with the first and ends with the last, whether that one ends its capture,
 * is removed or goes with the group. The later tests save the members' values under their aliases
 * and restore them, including from streams where the group or a member is missing. Members must
 * outlive the group that listens to them, so the tests declare them first.
 */
#include "Orvex/DataModel/CObjectsGroup.h"

#include "InfoTestHelpers.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/CObjectsGroupContentDeSerializer.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Serialization/CObjectsGroupContentValueDeSerializer.h"
#include "Orvex/DataModel/Serialization/CObjectsGroupContentValueSerializer.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Serialization/CEmptyDataObject.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CReadDataStreamAttribute.h"
#include "Orvex/Serialization/CWriteDataStreamAttribute.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Orvex::DataModel::CObjectsGroup;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::Runtime::CDynamicObject;
using OrvexTest::InfoTest::CEventWatcher;

// A parameter with range [0, 10] and default 5, published by the dynamic
// object builder as a model publishes it.
struct CParamMember
{
    // Members are initialised in declaration order: param exists before its address goes to the
    // builder, and built holds the result before object is bound to it. Moving object above built
    // would bind it through a pointer not yet set.
    CParamMember()
        : built(Orvex::DataModel::CDynamicObjectBuilder(nullptr, nullptr, nullptr).BuildParamObject(&param, false, 0)),
          object(*built)
    {
        // The range and default are set before the value, so the parameter starts at 5 inside [0,
        // 10], and tests see a change when they write another number.
        auto& info = param.GetEditableInfo();
        info.SetMax(10.0);
        info.SetDefault(5.0);
        param.SetValue(5.0);
    }

    CCaptureParam param;
    std::unique_ptr<CDynamicObject> built;
    // Refers to what built owns, so it is valid just as long as built keeps that object.
    CDynamicObject& object;
};

// The group's value under "group" of a memory object, written and read by
// its value serialisers without a policy.
bool SaveGroup(const CObjectsGroup& group, Orvex::Serialization::CMemDataObject& stream)
{
    // The holder ties the stream to the name "group"; RestoreGroup must use the same name to find
    // the node.
    Orvex::Serialization::CWriteDataStreamAttribute holder(stream, "group");
    return Orvex::Serialization::CObjectsGroupContentValueSerializer(&group, nullptr).Serialize(holder);
}

// False also covers a missing node, and the members may have been reset to their defaults by then.
bool RestoreGroup(CObjectsGroup& group, const Orvex::Serialization::IReadDataStream& stream)
{
    const Orvex::Serialization::CReadDataStreamAttribute holder(stream, "group");
    return Orvex::Serialization::CObjectsGroupContentValueDeSerializer(&group, nullptr).DeSerialize(holder);
}

// A member that answers none of the interfaces the group listens to.
class CInertObject : public Orvex::Runtime::IDynamicObject
{
public:
    const void* GetObject(const char*) const override { return nullptr; }
    void* GetObject(const char*) override { return nullptr; }
};

class ObjectsGroupTest : public ::testing::Test
{
protected:
    CParamMember a;
    CParamMember b;
    CInertObject inert;
    // Declared last so that it is destroyed first, while the members it listens to still exist.
    CObjectsGroup group;
};

TEST_F(ObjectsGroupTest, EachMemberChangeIsOneGroupChange)
{
    ASSERT_TRUE(group.AddObject("a", &a.object));
    ASSERT_TRUE(group.AddObject("b", &b.object));
    CEventWatcher changed(group.GetValueChangedEvent());

    // Both writes differ from the starting value 5, so each gives one group change.
    a.param.SetValue(1.0);
    b.param.SetValue(2.0);
    EXPECT_EQ(changed.Count(), 2);

    // An equal write is no change.
    a.param.SetValue(1.0);
    EXPECT_EQ(changed.Count(), 2);
}

TEST_F(ObjectsGroupTest, RemovedMemberNoLongerReachesTheGroup)
{
    ASSERT_TRUE(group.AddObject("a", &a.object));
    ASSERT_TRUE(group.AddObject("b", &b.object));
    CEventWatcher changed(group.GetValueChangedEvent());

    group.RemoveObject("a");
    a.param.SetValue(1.0);
    b.param.SetValue(2.0);
    // The one change comes from b; the write to a happened after its removal.
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_EQ(group.GetObjects().GetObject("a"), nullptr);
}

TEST_F(ObjectsGroupTest, BeginAndEndCaptureReachEveryMemberAndNotifyOnce)
{
    ASSERT_TRUE(group.AddObject("a", &a.object));
    ASSERT_TRUE(group.AddObject("b", &b.object));
    // A member without capture support must neither be refused nor disturb the capture of the
    // others.
    ASSERT_TRUE(group.AddObject("inert", &inert));
    CEventWatcher begin(group.GetBeginCaptureEvent());
    CEventWatcher end(group.GetEndCaptureEvent());

    group.BeginCapture();
    EXPECT_TRUE(a.param.IsCaptured());
    EXPECT_TRUE(b.param.IsCaptured());
    EXPECT_TRUE(group.IsCaptured());
    // Two members began a capture, but the group notifies just for its own step from free to
    // captured.
    EXPECT_EQ(begin.Count(), 1);
    EXPECT_EQ(end.Count(), 0);

    group.EndCapture();
    EXPECT_FALSE(a.param.IsCaptured());
    EXPECT_FALSE(b.param.IsCaptured());
    EXPECT_FALSE(group.IsCaptured());
    EXPECT_EQ(begin.Count(), 1);
    EXPECT_EQ(end.Count(), 1);
}

TEST_F(ObjectsGroupTest, GroupStaysCapturedWhileAnyMemberIs)
{
    ASSERT_TRUE(group.AddObject("a", &a.object));
    ASSERT_TRUE(group.AddObject("b", &b.object));
    CEventWatcher begin(group.GetBeginCaptureEvent());
    CEventWatcher end(group.GetEndCaptureEvent());

    a.param.BeginCapture();
    b.param.BeginCapture();
    // The number of captured members runs 1, 2, 1 and then 0, so the end is notified after b, not
    // here.
    a.param.EndCapture();
    EXPECT_TRUE(group.IsCaptured());
    EXPECT_EQ(end.Count(), 0);
    b.param.EndCapture();
    EXPECT_FALSE(group.IsCaptured());
    EXPECT_EQ(begin.Count(), 1);
    EXPECT_EQ(end.Count(), 1);
}

TEST_F(ObjectsGroupTest, AddingACapturedMemberCountsIt)
{
    a.param.BeginCapture();
    // Connected after the member's capture began, so the one notification counted can come only
    // from AddObject.
    CEventWatcher begin(group.GetBeginCaptureEvent());

    ASSERT_TRUE(group.AddObject("a", &a.object));
    EXPECT_TRUE(group.IsCaptured());
    EXPECT_EQ(begin.Count(), 1);
}

TEST_F(ObjectsGroupTest, RemovingTheLastCapturedMemberEndsTheCapture)
{
    ASSERT_TRUE(group.AddObject("a", &a.object));
    ASSERT_TRUE(group.AddObject("b", &b.object));
    a.param.BeginCapture();
    CEventWatcher end(group.GetEndCaptureEvent());

    group.RemoveObject("b");
    // b was not captured, so its removal leaves the group's capture as it was.
    EXPECT_EQ(end.Count(), 0);
    group.RemoveObject("a");
    EXPECT_EQ(end.Count(), 1);
    EXPECT_FALSE(group.IsCaptured());
    // The member keeps its own capture; the group just stopped counting it.
    EXPECT_TRUE(a.param.IsCaptured());
    a.param.EndCapture();
    // The end was already notified at the removal, and the member's own end must not add a second
    // one.
    EXPECT_EQ(end.Count(), 1);
}

TEST_F(ObjectsGroupTest, TakenAliasIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(group.AddObject("a", &a.object));
    EXPECT_FALSE(group.AddObject("a", &b.object));
    EXPECT_EQ(group.GetObjects().GetObject("a"), &a.object);

    CEventWatcher changed(group.GetValueChangedEvent());
    // The refused object must not be listened to either, or this write would count as a group
    // change.
    b.param.SetValue(1.0);
    EXPECT_EQ(changed.Count(), 0);
}

TEST_F(ObjectsGroupTest, OneObjectUnderTwoAliasesStaysWatchedUntilBothGo)
{
    ASSERT_TRUE(group.AddObject("first", &a.object));
    ASSERT_TRUE(group.AddObject("second", &a.object));
    CEventWatcher begin(group.GetBeginCaptureEvent());
    CEventWatcher end(group.GetEndCaptureEvent());

    // The object is still a member as "second", so removing this alias must not stop the group
    // listening to it. The counts of 1 below also show that it is not heard twice.
    group.RemoveObject("first");
    a.param.BeginCapture();
    EXPECT_TRUE(group.IsCaptured());
    EXPECT_EQ(begin.Count(), 1);
    a.param.EndCapture();
    EXPECT_FALSE(group.IsCaptured());
    EXPECT_EQ(end.Count(), 1);

    CEventWatcher changed(group.GetValueChangedEvent());
    a.param.SetValue(2.0);
    EXPECT_EQ(changed.Count(), 1);
}

TEST_F(ObjectsGroupTest, DisconnectEmptiesTheGroupAndFreesTheAliases)
{
    ASSERT_TRUE(group.AddObject("a", &a.object));
    ASSERT_TRUE(group.AddObject("b", &b.object));
    b.param.BeginCapture();
    CEventWatcher end(group.GetEndCaptureEvent());
    CEventWatcher changed(group.GetValueChangedEvent());

    group.Disconnect();
    // b was still captured, so emptying the group ends the group's capture, just as removing the
    // last captured member does.
    EXPECT_EQ(end.Count(), 1);
    EXPECT_FALSE(group.IsCaptured());
    EXPECT_EQ(group.GetObjects().GetObject("a"), nullptr);
    EXPECT_EQ(group.GetObjects().GetObject("b"), nullptr);
    a.param.SetValue(3.0);
    EXPECT_EQ(changed.Count(), 0);

    // The freed alias can name a different object, and the change counted below comes from b
    // alone.
    EXPECT_TRUE(group.AddObject("a", &b.object));
    b.param.SetValue(4.0);
    EXPECT_EQ(changed.Count(), 1);
}

TEST(ObjectsGroupLifetime, DestroyingACapturedGroupEndsItsCaptureAndLeavesMembers)
{
    CParamMember member;
    // Declared before the group, since the group's destructor still notifies this command.
    OrvexTest::InfoTest::CCountingCommand endCommand;
    auto group = std::make_unique<CObjectsGroup>();
    ASSERT_TRUE(group->AddObject("m", &member.object));
    member.param.BeginCapture();
    group->GetEndCaptureEvent().Connect(endCommand);

    group.reset();
    EXPECT_EQ(endCommand.count, 1);
    // The member outlives the group, which no longer listens to it.
    member.param.SetValue(1.0);
    member.param.EndCapture();
    EXPECT_FALSE(member.param.IsCaptured());
    EXPECT_EQ(endCommand.count, 1);
}

TEST(ObjectsGroupLifetime, MembersCanLeaveWhileTheGroupNotifies)
{
    CParamMember a;
    CParamMember b;
    CObjectsGroup group;
    ASSERT_TRUE(group.AddObject("a", &a.object));
    ASSERT_TRUE(group.AddObject("b", &b.object));
    CEventWatcher begin(group.GetBeginCaptureEvent());
    // The probe runs inside the begin notification, so the group is emptied while its BeginCapture
    // is still under way. A loop over the members there must survive their removal.
    begin.SetProbe([&group] { group.Disconnect(); });

    group.BeginCapture();
    EXPECT_EQ(begin.Count(), 1);
    EXPECT_EQ(group.GetObjects().GetObject("a"), nullptr);
    EXPECT_FALSE(group.IsCaptured());
}

// Restoring: a group whose node is missing from the stream.
struct MissingNodeCase
{
    // Becomes part of the test's name, so it must be unique and use only characters GoogleTest
    // accepts there.
    const char* name;
    bool incremental;
    double expectedA;
    bool expectedResult;
};

class ObjectsGroupMissingNodeTest : public ::testing::TestWithParam<MissingNodeCase>
{
};

TEST_P(ObjectsGroupMissingNodeTest, MembersGetTheMissingValueTreatment)
{
    const MissingNodeCase& c = GetParam();
    CParamMember a;
    CParamMember b;
    // Both starting values differ from the default 5, so a reset can be told from a value left
    // alone.
    a.param.SetValue(9.0);
    b.param.SetValue(1.0);
    CObjectsGroup group;
    ASSERT_TRUE(group.AddObject("a", &a.object));
    ASSERT_TRUE(group.AddObject("b", &b.object));

    const Orvex::Serialization::CEmptyDataObject stream(nullptr, c.incremental);
    // The result is false for both kinds of stream, even though the full one changes the members:
    // 9 and 1 become 5 and 5. The incremental one leaves 9 and 1.
    EXPECT_EQ(RestoreGroup(group, stream), c.expectedResult);
    EXPECT_EQ(a.param.GetValue(), c.expectedA);
    EXPECT_EQ(b.param.GetValue(), c.incremental ? 1.0 : 5.0);
}

INSTANTIATE_TEST_SUITE_P(Streams, ObjectsGroupMissingNodeTest,
                         ::testing::Values(MissingNodeCase{"Full", false, 5.0, false},
                                           MissingNodeCase{"Incremental", true, 9.0, false}),
                         [](const ::testing::TestParamInfo<MissingNodeCase>& info) { return info.param.name; });

TEST(ObjectsGroupContent, DeSerializerDoesNotRunWithoutTheGroupNode)
{
    CObjectsGroup group;
    Orvex::Serialization::CMemDataObject stream;
    Orvex::DataModel::CObjectsGroupContentDeSerializer content(&group, nullptr);
    EXPECT_FALSE(stream.ReadObject("group", content));
    // Tells a node that was not found from content that was read and failed, which the false
    // result alone would not.
    EXPECT_FALSE(content.HasRun());
}

TEST(ObjectsGroupContent, RoundTripsMemberValuesUnderTheirAliases)
{
    CParamMember a;
    CParamMember b;
    CObjectsGroup group;
    ASSERT_TRUE(group.AddObject("a", &a.object));
    ASSERT_TRUE(group.AddObject("b", &b.object));
    a.param.SetValue(2.0);
    b.param.SetValue(7.5);

    Orvex::Serialization::CMemDataObject stream;
    ASSERT_TRUE(SaveGroup(group, stream));
    // Overwrites the saved values, so 2 and 7.5 can come back only from the stream.
    a.param.SetValue(0.0);
    b.param.SetValue(0.0);

    EXPECT_TRUE(RestoreGroup(group, stream));
    EXPECT_EQ(a.param.GetValue(), 2.0);
    EXPECT_EQ(b.param.GetValue(), 7.5);
}

TEST(ObjectsGroupContent, NodeMissingAMemberStillSucceedsAndResetsThatMember)
{
    CParamMember a;
    CParamMember b;
    CObjectsGroup group;
    ASSERT_TRUE(group.AddObject("a", &a.object));
    a.param.SetValue(2.0);

    Orvex::Serialization::CMemDataObject stream;
    ASSERT_TRUE(SaveGroup(group, stream));
    // Added after the save, so the node holds "a" but nothing for "b". Restoring brings a back to
    // 2 and drops b from 8 to its default 5, yet succeeds, unlike a restore without the group
    // node.
    ASSERT_TRUE(group.AddObject("b", &b.object));
    b.param.SetValue(8.0);

    EXPECT_TRUE(RestoreGroup(group, stream));
    EXPECT_EQ(a.param.GetValue(), 2.0);
    EXPECT_EQ(b.param.GetValue(), 5.0);
}

TEST(ObjectsGroupContent, MemberWithoutValueWriterFailsTheWrite)
{
    CInertObject inert;
    CObjectsGroup group;
    // The group accepts such a member; the failure shows only when its value has to be written.
    ASSERT_TRUE(group.AddObject("inert", &inert));
    Orvex::Serialization::CMemDataObject stream;
    EXPECT_FALSE(SaveGroup(group, stream));
}

} // namespace
