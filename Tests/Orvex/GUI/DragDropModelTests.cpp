/*
 * Checks the decisions behind drag and drop without any window: which operation the modifiers
 * choose, how the source and target bases keep their state, how the switch passes a drag from one
 * target to the next, and how the registry finds its entries. Events, data and partners are the
 * shared doubles, with a CMemoryClipboard carrying the data to the receivers. The order of calls
 * is checked by comparing a whole Log, so an extra call fails a test just like a missing one, and
 * change events are checked by counting them.
 */
#include "DragDropDoubles.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/CDragDropRegistry.h"
#include "Orvex/GUI/CDragDropSourceBase.h"
#include "Orvex/GUI/CDragDropTargetBase.h"
#include "Orvex/GUI/CDropTargetSwitch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Orvex::GUI;
using namespace DragDropDoubles;
using Orvex::Core::C2DPoint;

struct ChoiceCase
{
    std::int32_t candidates;
    std::set<std::int32_t> keys;
    DragDropOperation expected;
};

TEST(DragDropOperationChoice, ModifiersPickAmongTheCandidates)
{
    const std::int32_t copyMove = kDragDropCopy | kDragDropMove;
    // Ctrl asks for copy and Alt for link, with Ctrl winning when both are held. If the wanted
    // operation is not a candidate, or no such key is held, the rows show the order move, copy,
    // link: Ctrl over move and link gives move, and Shift over copy and link gives copy. Candidate
    // 8 is none of the known operations, so nothing is chosen.
    const ChoiceCase cases[] = {
        {copyMove, {}, kDragDropMove},
        {copyMove, {Keys::kModifierCtrl}, kDragDropCopy},
        {copyMove, {Keys::kModifierAlt}, kDragDropMove},
        {kDragDropLink, {}, kDragDropLink},
        {kDragDropLink, {Keys::kModifierCtrl}, kDragDropLink},
        {kDragDropCopy | kDragDropLink, {Keys::kModifierAlt}, kDragDropLink},
        {kDragDropCopy | kDragDropLink, {Keys::kModifierAlt, Keys::kModifierCtrl}, kDragDropCopy},
        {kDragDropMove | kDragDropLink, {Keys::kModifierCtrl}, kDragDropMove},
        {kDragDropCopy | kDragDropLink, {Keys::kModifierShift}, kDragDropCopy},
        {kDragDropAll, {Keys::kModifierAlt}, kDragDropLink},
        {0, {Keys::kModifierCtrl}, kDragDropNone},
        {8, {}, kDragDropNone},
    };
    for (const ChoiceCase& row : cases)
    {
        const CMouseEventDouble event({}, row.keys);
        EXPECT_EQ(row.expected, ChooseDragDropOperation(&event, row.candidates))
            << "candidates " << row.candidates << ", " << row.keys.size() << " keys";
    }
    // A null event counts as one without modifiers, so move wins over copy.
    EXPECT_EQ(kDragDropMove, ChooseDragDropOperation(nullptr, copyMove));
}

TEST(DragDropOperationChoice, OnlySingleEffectsMapToOperations)
{
    // A value maps to an operation only when it is exactly one known bit: 3 is 1 and 2 together
    // and gives none, as do 7 and -1, while 8 is a single bit but not a known one.
    const std::pair<std::int32_t, DragDropOperation> cases[] = {
        {0, kDragDropNone}, {1, kDragDropCopy},  {2, kDragDropMove},           {3, kDragDropNone},
        {4, kDragDropLink}, {7, kDragDropNone},  {8, kDragDropNone},           {-1, kDragDropNone},
        {INT32_MIN, kDragDropNone},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.second, DragDropOperationFromEffect(row.first)) << row.first;
}

TEST(DragDropSourceBase, FirstProviderOfATypeServesIt)
{
    Log log;
    CRecordingProvider first(log, "first", {"text", "zeta"});
    CRecordingProvider second(log, "second", {"alpha", "text"});
    // Its only type is already served by `first`, so adding it brings nothing new and answers
    // false.
    CRecordingProvider nothingNew(log, "late", {"text"});
    CDragDropSourceBase source;
    EXPECT_TRUE(source.AddDataProvider(&first));
    EXPECT_TRUE(source.AddDataProvider(&second));
    EXPECT_FALSE(source.AddDataProvider(&nothingNew));
    EXPECT_FALSE(source.AddDataProvider(nullptr));

    // Types come out sorted and without duplicates, not in the order of registration: "alpha" of
    // the second provider leads, and "text" appears once although both offer it.
    EXPECT_EQ((std::vector<std::string>{"alpha", "text", "zeta"}), CollectNames(source.CreateTypesIterator()));
    CMemoryClipboard clipboard;
    EXPECT_TRUE(source.WriteData(&clipboard, "text"));
    EXPECT_TRUE(source.WriteData(&clipboard, "alpha"));
    EXPECT_EQ("first:text", clipboard.Text("text"));
    EXPECT_EQ("second:alpha", clipboard.Text("alpha"));
    EXPECT_FALSE(source.WriteData(&clipboard, "missing"));
    EXPECT_FALSE(source.WriteData(&clipboard, nullptr));
    EXPECT_FALSE(source.WriteData(nullptr, "text"));
    EXPECT_TRUE(source.HasType("zeta"));
    EXPECT_FALSE(source.HasType("missing"));
    EXPECT_FALSE(source.HasType(nullptr));
}

TEST(DragDropSourceBase, DisabledSourceStartsNoDrag)
{
    CDragDropSourceBase source;
    EXPECT_TRUE(source.CanStartDrag({5, 5}));
    source.SetEnabled(false);
    EXPECT_FALSE(source.CanStartDrag({5, 5}));
}

// `allowed` is what the source permits, `end` is the operation reported when the drag finishes;
// the two can disagree.
struct EndCase
{
    std::int32_t allowed;
    DragDropOperation end;
    bool runsMoveCommands;
};

TEST(DragDropSourceBase, MoveCommandsRunOnlyForAnAllowedMove)
{
    // The second row ends with a move although only copy was allowed, and the commands must not
    // run then. The reported operation alone is therefore not enough; it has to be in the allowed
    // mask too.
    const EndCase cases[] = {
        {kDragDropCopy | kDragDropMove, kDragDropMove, true},
        {kDragDropCopy, kDragDropMove, false},
        {kDragDropCopy | kDragDropMove, kDragDropCopy, false},
        {kDragDropCopy | kDragDropMove, kDragDropNone, false},
    };
    for (const EndCase& row : cases)
    {
        Log log;
        CLogCommand a(log, "a"), b(log, "b");
        CDragDropSourceBase source;
        source.AddMoveCommand(&a);
        source.AddMoveCommand(&b);
        // A null command is ignored: the log holds only "a" and "b", in the order they were added.
        source.AddMoveCommand(nullptr);
        source.SetAllowedOperations(row.allowed);
        const CMouseEventDouble event;
        EXPECT_EQ(row.allowed, source.BeginDrag(event));
        source.EndDrag(row.end);
        EXPECT_EQ((row.runsMoveCommands ? Log{"a", "b"} : Log{}), log) << row.allowed << " " << row.end;
        EXPECT_FALSE(source.IsActive());
        EXPECT_EQ(kDragDropNone, source.GetOperation());
    }
}

TEST(DragDropSourceBase, DragStateRaisesItsEventsOnChangesOnly)
{
    CDragDropSourceBase source;
    CCountingCommand active, operation;
    source.GetActiveChangedEvent().Connect(active);
    source.GetOperationChangedEvent().Connect(operation);
    const CMouseEventDouble event;

    // Without a call to SetAllowedOperations a source permits copy and move.
    EXPECT_EQ(kDragDropCopy | kDragDropMove, source.BeginDrag(event));
    EXPECT_TRUE(source.IsActive());
    EXPECT_EQ(1, active.count);
    EXPECT_EQ(0, operation.count);

    EXPECT_FALSE(source.OnDragFeedback(kDragDropMove));
    // Repeats the same operation, so the count below stays at 1.
    EXPECT_FALSE(source.OnDragFeedback(kDragDropMove));
    EXPECT_EQ(kDragDropMove, source.GetOperation());
    EXPECT_EQ(1, operation.count);

    // A second BeginDrag while dragging resets the operation only.
    source.BeginDrag(event);
    EXPECT_EQ(kDragDropNone, source.GetOperation());
    EXPECT_EQ(2, operation.count);
    EXPECT_EQ(1, active.count);

    source.EndDrag(kDragDropCopy);
    EXPECT_EQ(4, operation.count); // to copy, then back to none
    EXPECT_EQ(2, active.count);
    // No drag is running any more, so a second EndDrag changes nothing and raises neither event.
    source.EndDrag(kDragDropNone);
    EXPECT_EQ(4, operation.count);
    EXPECT_EQ(2, active.count);
}

struct OfferCase
{
    std::int32_t receiverOperations;
    std::int32_t sourceAllowed;
    std::set<std::int32_t> keys;
    DragDropOperation expected;
};

TEST(DragDropTargetBase, OffersWhatTheModifiersPickAmongAcceptedOperations)
{
    const std::int32_t copyMove = kDragDropCopy | kDragDropMove;
    // The receiver's operations are first cut down to those the source allows, and the modifiers
    // choose from the rest. Copy against copy and move leaves copy, even without Ctrl; copy
    // against move leaves nothing, so the offer is none.
    const OfferCase cases[] = {
        {copyMove, copyMove, {}, kDragDropMove},
        {copyMove, copyMove, {Keys::kModifierCtrl}, kDragDropCopy},
        {kDragDropCopy, copyMove, {}, kDragDropCopy},
        {kDragDropCopy, kDragDropMove, {}, kDragDropNone},
        {kDragDropLink, kDragDropAll, {}, kDragDropLink},
        {kDragDropAll, kDragDropAll, {Keys::kModifierAlt}, kDragDropLink},
    };
    for (const OfferCase& row : cases)
    {
        Log log;
        CRecordingReceiver receiver(log, "r", "text");
        CDragDropTargetBase target;
        target.AddDataReceiver(&receiver, row.receiverOperations);
        CMemoryClipboard data;
        data.SetData("x", 1, "text");
        const CMouseEventDouble event({}, row.keys);
        EXPECT_EQ(row.expected, target.DragEnter(&data, &event, row.sourceAllowed));
        EXPECT_EQ(row.expected, target.DragOver(&data, &event, row.sourceAllowed));
        EXPECT_EQ(row.expected, target.QueryDrop(&data, &event, row.sourceAllowed));
        EXPECT_EQ(row.expected, target.GetOperation());
        // A target that has had nothing to offer since the drag entered does not become active.
        EXPECT_EQ(row.expected != kDragDropNone, target.IsActive());
        // Offering and querying only ask whether the data can be read; Receive is left to Drop.
        EXPECT_TRUE(log.empty());
    }
}

TEST(DragDropTargetBase, ReceiversThatCannotReadTheDataOfferNothing)
{
    Log log;
    CRecordingReceiver text(log, "text", "text");
    CRecordingReceiver files(log, "files", "files");
    CDragDropTargetBase target;
    target.AddDataReceiver(&text, kDragDropCopy);
    target.AddDataReceiver(&files, kDragDropMove);
    CMemoryClipboard data;
    data.SetData("x", 1, "files");
    const CMouseEventDouble event;
    // The data holds only "files", so the copy of the text receiver does not count and move is all
    // that is left.
    EXPECT_EQ(kDragDropMove, target.DragEnter(&data, &event, kDragDropAll));
    EXPECT_EQ(kDragDropNone, target.DragEnter(nullptr, &event, kDragDropAll));
    // Sorted again: "files" comes first although the text receiver was added before it.
    EXPECT_EQ((std::vector<std::string>{"files", "text"}), CollectNames(target.CreateTypesIterator()));
}

TEST(DragDropTargetBase, StaysActiveUntilItIsLeft)
{
    Log log;
    CRecordingReceiver receiver(log, "r", "text");
    CDragDropTargetBase target;
    target.AddDataReceiver(&receiver, kDragDropCopy);
    CCountingCommand active, operation;
    target.GetActiveChangedEvent().Connect(active);
    target.GetOperationChangedEvent().Connect(operation);
    CMemoryClipboard data;
    data.SetData("x", 1, "text");
    const CMouseEventDouble event;

    EXPECT_EQ(kDragDropCopy, target.DragEnter(&data, &event, kDragDropCopy));
    // The source now allows only move, which the receiver does not take. The operation falls to
    // none, but the target stays active because the drag is still over it.
    EXPECT_EQ(kDragDropNone, target.DragOver(&data, &event, kDragDropMove));
    EXPECT_TRUE(target.IsActive());
    EXPECT_EQ(kDragDropNone, target.GetOperation());
    EXPECT_EQ(1, active.count);
    // One change from none to copy on entering and one back to none on the move above.
    EXPECT_EQ(2, operation.count);

    target.DragLeave();
    EXPECT_FALSE(target.IsActive());
    EXPECT_EQ(2, active.count);
    // Leaving finds the operation already at none, so only the active state changes.
    EXPECT_EQ(2, operation.count);
}

// `receiverReads` decides whether the data is stored under the receiver's type, `receiveSucceeds`
// is what Receive answers, and `received` is whether Receive is expected to be called at all.
struct DropCase
{
    const char* name;
    std::int32_t receiverOperations;
    std::int32_t sourceAllowed;
    bool receiverReads;
    bool receiveSucceeds;
    DragDropOperation expected;
    bool received;
};

TEST(DragDropTargetBase, DropReachesOnlyReceiversThatTakeTheChosenOperation)
{
    const std::int32_t copyMove = kDragDropCopy | kDragDropMove;
    const DropCase cases[] = {
        {"accepted", copyMove, copyMove, true, true, kDragDropMove, true},
        {"move-only source over copy-only receiver", kDragDropCopy, kDragDropMove, true, true, kDragDropNone,
         false},
        {"nothing allowed", copyMove, 0, true, true, kDragDropNone, false},
        {"data of another type", copyMove, copyMove, false, true, kDragDropNone, false},
        {"receiver fails", copyMove, copyMove, true, false, kDragDropNone, true},
    };
    for (const DropCase& row : cases)
    {
        Log log;
        CRecordingReceiver receiver(log, "r", "text", row.receiveSucceeds);
        CDragDropTargetBase target;
        target.AddDataReceiver(&receiver, row.receiverOperations);
        CCountingCommand active;
        target.GetActiveChangedEvent().Connect(active);
        CMemoryClipboard data;
        data.SetData("x", 1, row.receiverReads ? "text" : "other");
        const CMouseEventDouble event;
        target.DragEnter(&data, &event, row.sourceAllowed);

        EXPECT_EQ(row.expected, target.Drop(&data, &event, row.sourceAllowed)) << row.name;
        // Only Receive writes to this log. In the "receiver fails" row it is called, yet the drop
        // answers none, so being called and succeeding are checked separately.
        EXPECT_EQ(row.received, !log.empty()) << row.name;
        EXPECT_FALSE(target.IsActive()) << row.name;
        EXPECT_EQ(kDragDropNone, target.GetOperation()) << row.name;
        // An accepted drag counts 2, on and off again, while a row that never becomes active
        // counts 0.
        EXPECT_EQ(0, active.count % 2) << row.name; // every activation is undone
    }
}

TEST(DragDropTargetBase, DropGoesToEveryReceiverOfTheOperationInOrder)
{
    Log log;
    CRecordingReceiver copyOnly(log, "copy", "text");
    CRecordingReceiver moveOnly(log, "move", "text");
    CRecordingReceiver both(log, "both", "text", false);
    CDragDropTargetBase target;
    target.AddDataReceiver(&copyOnly, kDragDropCopy);
    target.AddDataReceiver(&moveOnly, kDragDropMove);
    target.AddDataReceiver(&both, kDragDropCopy | kDragDropMove);
    CMemoryClipboard data;
    data.SetData("x", 1, "text");
    const CMouseEventDouble withCtrl({}, {Keys::kModifierCtrl});
    // Ctrl selects copy, so the move-only receiver is skipped. The last receiver answers false,
    // but one success is enough for the drop to report copy. The drop also works without a
    // DragEnter before it.
    EXPECT_EQ(kDragDropCopy, target.Drop(&data, &withCtrl, kDragDropCopy | kDragDropMove));
    EXPECT_EQ((Log{"copy.Receive", "both.Receive"}), log);
}

TEST(DropTargetSwitch, LeavesTheOldTargetBeforeEnteringTheNew)
{
    Log log;
    CRecordingTarget p(log, "P"), q(log, "Q");
    CDropTargetSwitch targets;
    CMemoryClipboard data;
    const CMouseEventDouble event;
    EXPECT_EQ(kDragDropCopy, targets.Enter(&p, &data, &event, kDragDropCopy));
    targets.Over(&p, &data, &event, kDragDropCopy);
    // Naming another target in Over leaves P and enters Q; Q gets no DragOver in that same call.
    targets.Over(&q, &data, &event, kDragDropCopy);
    targets.Over(nullptr, &data, &event, kDragDropCopy);
    // With no current target and none given there is nothing to call, so the log gains no entry
    // here, nor from the second Leave below.
    EXPECT_EQ(kDragDropNone, targets.Over(nullptr, &data, &event, kDragDropCopy));
    targets.Enter(&p, &data, &event, kDragDropCopy);
    targets.Leave();
    targets.Leave();
    EXPECT_EQ((Log{"P.DragEnter", "P.DragOver", "P.DragLeave", "Q.DragEnter", "Q.DragLeave", "P.DragEnter",
                   "P.DragLeave"}),
              log);
    EXPECT_EQ(nullptr, targets.GetCurrent());
}

TEST(DropTargetSwitch, DropEndsWithNoCurrentTarget)
{
    Log log;
    // Q answers none to every call, which makes it the target that refuses its query.
    CRecordingTarget p(log, "P"), q(log, "Q", kDragDropNone);
    CDropTargetSwitch targets;
    CMemoryClipboard data;
    const CMouseEventDouble event;
    targets.Enter(&p, &data, &event, kDragDropCopy);
    EXPECT_EQ(kDragDropCopy, targets.QueryDrop(&p, &data, &event, kDragDropCopy));
    // An accepted query keeps the target current until the drop itself clears it.
    EXPECT_EQ(&p, targets.GetCurrent());
    EXPECT_EQ(kDragDropCopy, targets.Drop(&p, &data, &event, kDragDropCopy));
    EXPECT_EQ(nullptr, targets.GetCurrent());

    // A refused query forgets the target; the drop still reaches it.
    targets.Enter(&q, &data, &event, kDragDropCopy);
    EXPECT_EQ(kDragDropNone, targets.QueryDrop(&q, &data, &event, kDragDropCopy));
    EXPECT_EQ(nullptr, targets.GetCurrent());
    EXPECT_EQ(kDragDropNone, targets.Drop(&q, &data, &event, kDragDropCopy));
    EXPECT_EQ(kDragDropNone, targets.Drop(nullptr, &data, &event, kDragDropCopy));
    // There is no DragLeave for either target: a drop, or a refused query, ends the visit without
    // one.
    EXPECT_EQ((Log{"P.DragEnter", "P.QueryDrop", "P.Drop", "Q.DragEnter", "Q.QueryDrop", "Q.Drop"}), log);
}

TEST(DropTargetSwitch, ForgottenTargetIsNeverCalledAgain)
{
    Log log;
    CRecordingTarget p(log, "P"), q(log, "Q");
    CDropTargetSwitch targets;
    CMemoryClipboard data;
    const CMouseEventDouble event;
    targets.Enter(&p, &data, &event, kDragDropCopy);
    // Q is not the current target, so forgetting it changes nothing.
    targets.Forget(&q);
    EXPECT_EQ(&p, targets.GetCurrent());
    // Drops P without a DragLeave, so a target can be removed in the middle of a drag without
    // being called once more. The Over below then enters Q directly.
    targets.Forget(&p);
    targets.Over(&q, &data, &event, kDragDropCopy);
    targets.Leave();
    EXPECT_EQ((Log{"P.DragEnter", "Q.DragEnter", "Q.DragLeave"}), log);
}

TEST(DragDropRegistry, KeepsRegistrationOrderAndRemovesFirstOccurrence)
{
    Log log;
    CRecordingSource a(log, "a"), b(log, "b");
    CRecordingTarget t(log, "t"), u(log, "u");
    CDragDropRegistry registry;
    EXPECT_FALSE(registry.AddDragSource(nullptr));
    EXPECT_FALSE(registry.AddDropTarget(nullptr));
    EXPECT_TRUE(registry.AddDragSource(&a));
    EXPECT_TRUE(registry.AddDragSource(&b));
    // The same source may be registered twice. Removing it once takes the first entry, so a, b, a
    // becomes b, a.
    EXPECT_TRUE(registry.AddDragSource(&a));
    EXPECT_TRUE(registry.RemoveDragSource(&a));
    EXPECT_EQ((std::vector<IDragDropSource*>{&b, &a}), registry.GetDragSources());
    EXPECT_FALSE(registry.RemoveDragSource(nullptr));

    // Splits the x axis at 10 between the two sources: x 5 falls to `b` and x 15 to `a`. Once `b`
    // cannot start a drag, x 5 finds nothing.
    a.left = 10;
    b.right = 10;
    EXPECT_EQ(&b, registry.FindDragSourceAt({5, 0}));
    EXPECT_EQ(&a, registry.FindDragSourceAt({15, 0}));
    b.startable = false;
    EXPECT_EQ(nullptr, registry.FindDragSourceAt({5, 0}));

    registry.AddDropTarget(&t);
    registry.AddDropTarget(&u);
    t.accepts = false;
    // The search passes over `t`, which was registered first but refuses the point, and goes on to
    // `u`.
    EXPECT_EQ(&u, registry.FindDropTargetAt({0, 0}));
    EXPECT_TRUE(registry.RemoveDropTarget(&u));
    EXPECT_FALSE(registry.RemoveDropTarget(&u));
    // Counts registered targets, not willing ones: `t` is still there although it accepts nothing,
    // so the search below finds null.
    EXPECT_TRUE(registry.HasDropTargets());
    EXPECT_FALSE(registry.HasDropTarget(&u));
    EXPECT_EQ(nullptr, registry.FindDropTargetAt({0, 0}));
    EXPECT_TRUE(log.empty());
}

} // namespace
