/*
 * Drives an undo history through storing, undoing, redoing, rewriting the current step and
 * clearing, and checks the restored values along with the events fired. The state objects write
 * named integers to a stream and note what a restore delivers. The history keeps a pointer to the
 * state, so a test changes the values first and then calls StoreState, while Undo and Redo write
 * back into that same object. Three counters, reset between phases, show how often the events
 * fired.
 */
#include "Orvex/Audio/Serialization/CIncrementalHistoryManager.h"
#include "Orvex/Audio/Serialization/CIncrementalMemDataObject.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace IncrementalHistoryManagerTests
{

using Orvex::Serialization::CIncrementalHistoryManager;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::ISerializable;
using Orvex::Serialization::IWriteDataStream;

using Values = std::map<std::string, int>;

// Flat values, each written under its name; a complete stream resets the
// values it lacks to 0, a partial one leaves them.
struct CValuesState : ISerializable
{
    Values values;
    std::vector<std::string> read;
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        for (const auto& [name, value] : values)
            stream.WriteInt(name.c_str(), value);
        return true;
    }
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        // Walks the names already in the map, so a name that exists in the stream alone is not
        // picked up.
        for (auto& [name, value] : values)
        {
            if (stream.ReadInt(name.c_str(), value))
                read.push_back(name);
            else if (!stream.IsIncremental())
                value = 0;
        }
        return true;
    }
};

// The flat values plus a nested object "inner" with its own values.
struct CNestedState : CValuesState
{
    CValuesState inner;
    std::string lastContext;
    bool lastIncremental = false;
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        CValuesState::SerializeTo(stream);
        return stream.WriteObject("inner", inner);
    }
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        lastIncremental = stream.IsIncremental();
        // The attributes and the context may each be missing. A std::string must not be built from
        // a null pointer, so a missing context becomes an empty text.
        const char* context =
            stream.GetAttributes() != nullptr ? stream.GetAttributes()->GetAttribute("ApplicativeContext") : nullptr;
        lastContext = context != nullptr ? context : "";
        // Cleared for each restore, so the list names what the latest one delivered and nothing
        // older.
        read.clear();
        CValuesState::DeSerializeFrom(stream);
        // When the node is missing, the inner object's own read never runs, so its values have to
        // be reset from here. A partial stream leaves out an unchanged node, and its values must
        // then stay.
        if (!stream.ReadObject("inner", inner) && !stream.IsIncremental())
            for (auto& entry : inner.values)
                entry.second = 0;
        return true;
    }
};

struct CCounter
{
    int count = 0;
    void Add() { ++count; }
};

struct HistoryFixture : ::testing::Test
{
    CNestedState state;
    // Takes the address of the state, which is declared first and therefore outlives the history.
    CIncrementalHistoryManager history{&state};
    CCounter undoEvents, redoEvents, historyEvents;
    Orvex::Core::TCommand<CCounter> undoCommand{&undoEvents, &CCounter::Add};
    Orvex::Core::TCommand<CCounter> redoCommand{&redoEvents, &CCounter::Add};
    Orvex::Core::TCommand<CCounter> historyCommand{&historyEvents, &CCounter::Add};

    HistoryFixture()
    {
        history.GetUndoStateChangedEvent().Connect(undoCommand);
        history.GetRedoStateChangedEvent().Connect(redoCommand);
        history.GetHistoryChangedEvent().Connect(historyCommand);
    }
    ~HistoryFixture() override
    {
        // The commands are declared after the history and so are destroyed before it.
        // Disconnecting here keeps the events from holding commands that are gone.
        history.GetUndoStateChangedEvent().DisconnectAll(&undoCommand);
        history.GetRedoStateChangedEvent().DisconnectAll(&redoCommand);
        history.GetHistoryChangedEvent().DisconnectAll(&historyCommand);
    }
    void Store(int x)
    {
        state.values["x"] = x;
        history.StoreState();
    }
    void ResetCounts() { undoEvents.count = redoEvents.count = historyEvents.count = 0; }
};

TEST_F(HistoryFixture, FirstAndSecondStore)
{
    // One step leaves nothing to go back to: the history changes, but neither answer turns, so
    // both state events stay silent.
    Store(1);
    EXPECT_EQ(1, history.GetCount());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(1, historyEvents.count);
    EXPECT_EQ(0, undoEvents.count);
    EXPECT_EQ(0, redoEvents.count);

    // The second step turns CanUndo from false to true, which is what fires the undo event.
    Store(2);
    EXPECT_TRUE(history.CanUndo());
    EXPECT_EQ(1, undoEvents.count);

    ResetCounts();
    // Storing an unchanged state adds no step and fires nothing.
    history.StoreState();
    EXPECT_EQ(2, history.GetCount());
    EXPECT_EQ(0, historyEvents.count + undoEvents.count + redoEvents.count);
}

TEST_F(HistoryFixture, UndoTwiceThenStoreDropsTheRedoBranch)
{
    Store(1);
    Store(2);
    Store(3);
    // From 3 back to 2 and then to 1, the first step, which leaves both later steps open to Redo.
    history.Undo();
    history.Undo();
    EXPECT_EQ(1, state.values["x"]);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());

    ResetCounts();
    // Storing from the first step cuts off 2 and 3, so the history is 1, 4 with a count of 2.
    // CanUndo turns true and CanRedo turns false, hence one event each.
    Store(4);
    EXPECT_EQ(2, history.GetCount());
    EXPECT_EQ(1, undoEvents.count);
    EXPECT_EQ(1, redoEvents.count);
    EXPECT_FALSE(history.CanRedo());
    history.Undo();
    EXPECT_EQ(1, state.values["x"]);
    history.Redo();
    EXPECT_EQ(4, state.values["x"]);
}

TEST_F(HistoryFixture, MaximumStepsDropsTheOldest)
{
    // The limit counts the current step too, so two steps allow a single undo.
    history.SetMaxSteps(2);
    history.SetDifferentialRestore(true);
    Store(1);
    Store(2);
    Store(3);
    ASSERT_EQ(2, history.GetCount());
    // The new front must not refer to the snapshot that was dropped.
    EXPECT_EQ(nullptr, history.GetSnapshots().front()->GetPrevious());
    history.Undo();
    EXPECT_EQ(2, state.values["x"]);
    EXPECT_FALSE(history.CanUndo());
    // Nothing is left to undo, so the call must leave the value at 2.
    history.Undo();
    EXPECT_EQ(2, state.values["x"]);
}

TEST_F(HistoryFixture, MaximumStepsZeroStoresNothing)
{
    // With a limit of 0 even the first store is dropped, and no event may report a change.
    history.SetMaxSteps(0);
    Store(1);
    EXPECT_EQ(0, history.GetCount());
    EXPECT_EQ(0, historyEvents.count);
}

TEST_F(HistoryFixture, DifferentialUndoReadsOnlyTheChangedValue)
{
    history.SetDifferentialRestore(true);
    state.values = {{"x", 1}, {"y", 1}};
    state.inner.values = {{"p", 1}};
    history.StoreState();
    // Of x, y and the inner p, x alone differs between the two steps, so a differential restore
    // should deliver just that one.
    state.values["x"] = 2;
    history.StoreState();
    history.Undo();
    EXPECT_TRUE(state.lastIncremental);
    EXPECT_EQ("Undo", state.lastContext);
    EXPECT_EQ(std::vector<std::string>{"x"}, state.read);
    EXPECT_EQ(1, state.values["x"]);
    EXPECT_EQ(1, state.values["y"]);
    EXPECT_EQ(1, state.inner.values["p"]);
}

TEST_F(HistoryFixture, UpdateCurrentStateAfterUndoKeepsUntouchedValues)
{
    history.SetDifferentialRestore(true);
    state.values = {{"x", 1}};
    state.inner.values = {{"p", 1}, {"q", 1}};
    history.StoreState();
    // The second step has p = 2 and shares q = 1 and x = 1 with the first. The values that are
    // equal in both are the ones at risk in a differential restore.
    state.inner.values["p"] = 2;
    history.StoreState();
    history.Undo();
    ASSERT_EQ(1, state.inner.values["p"]);

    // The current step is rewritten in place: the redo step was written
    // against cells that no longer belong to it.
    state.values["x"] = 5;
    history.UpdateCurrentState();
    // The redo step still holds x = 1 and p = 2. Going there from the rewritten step must bring x
    // from 5 back to 1, change p, and keep q.
    history.Redo();
    EXPECT_EQ(2, state.inner.values["p"]);
    EXPECT_EQ(1, state.inner.values["q"]);
    EXPECT_EQ(1, state.values["x"]);
    // The way back leads to the rewritten step, so x becomes 5 and not the 1 first stored there.
    history.Undo();
    EXPECT_EQ(1, state.inner.values["p"]);
    EXPECT_EQ(1, state.inner.values["q"]);
    EXPECT_EQ(5, state.values["x"]);
}

TEST_F(HistoryFixture, UpdateCurrentStateOnEmptyHistoryStores)
{
    state.values["x"] = 1;
    // There is no current step to rewrite, so the update has to store one.
    history.UpdateCurrentState();
    EXPECT_EQ(1, history.GetCount());
}

TEST_F(HistoryFixture, ClearFiresBothStateEvents)
{
    Store(1);
    Store(2);
    Store(3);
    // With three steps and one undo, both answers are true. Clear then turns both to false, and
    // each event fires once; without the undo CanRedo would have been false already.
    history.Undo();
    ResetCounts();
    history.Clear();
    EXPECT_EQ(1, undoEvents.count);
    EXPECT_EQ(1, redoEvents.count);
    EXPECT_EQ(0, history.GetCount());
    EXPECT_FALSE(history.CanUndo());
}

// Each state event fires exactly when its answer turns, in both directions.
TEST_F(HistoryFixture, UndoAndRedoFireTheStateEventsWhenTheAnswersTurn)
{
    // With two steps, each move goes from one end of the history to the other, so both answers
    // turn at once.
    Store(0);
    Store(1);
    ResetCounts();
    history.Undo();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());
    EXPECT_EQ(1, undoEvents.count);
    EXPECT_EQ(1, redoEvents.count);

    ResetCounts();
    history.Redo();
    EXPECT_EQ(1, state.values["x"]);
    EXPECT_TRUE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(1, undoEvents.count);
    EXPECT_EQ(1, redoEvents.count);
}

TEST(IncrementalHistoryManagerTest, WithoutObjectNothingHappens)
{
    // A history without an object must take every call made here as a no-op.
    CIncrementalHistoryManager history(nullptr);
    history.StoreState();
    history.UpdateCurrentState();
    history.Undo();
    EXPECT_EQ(0, history.GetCount());
    EXPECT_FALSE(history.CanUndo());
}

} // namespace IncrementalHistoryManagerTests
