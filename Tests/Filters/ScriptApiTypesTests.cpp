/*
 * Runs short script snippets against C++ queues, a block and a transport that the script engine
 * reaches through global handles, then checks the result from either side. SetUp prepares an
 * engine for each test, and a test changes the C++ objects or lets the script do so. A script
 * exception makes Run return false and leaves its text in the log. Each test runs once per calling
 * convention.
 */
#include "Filters/ScriptApiTypes.h"

#include "Filters/CFixedTransport.h"
#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/AngelScriptEngine/CallingConvention.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace PluginsFilters::ScriptApi;
// The native modules' C records of the same names may share this file's
// translation unit in a unity build: these names are the script API's.
using PluginsFilters::ScriptApi::BlockData;
using PluginsFilters::ScriptApi::MidiEvent;
using PluginsFilters::ScriptApi::MidiQueue;
using Halvane::Testing::CFixedTransport;

// Both calling conventions: the native one and the generic adapters.
class ScriptApiTypesTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Chosen before the registrations below, so that they are made under the convention being
        // tested.
        Orvex::AngelScriptEngine::ForceGenericConvention(GetParam());
        ASSERT_TRUE(m_engine.Init(&m_log));
        AngelScript::asIScriptEngine* engine = m_engine.GetScriptEngine();
        // Registered from the element up to its user: a queue hands out events and a block hands
        // out queues, and AngelScript refuses a declaration that names an unknown type.
        RegisterMidiEvent(engine);
        RegisterMidiQueue(engine);
        RegisterBlockData(engine);
        m_queue.Reserve(2048);
        m_block.inputMidiEvents = &m_queue;
        m_block.outputMidiEvents = &m_output;
        m_block.transport = &m_transport;
        m_block.samplesToProcess = 64;
        m_blockHandle = &m_block;
        m_queueHandle = &m_queue;
        // A global of handle type is registered by the address of a pointer variable, not of the
        // object. That is why the two handles are members, which last through the test.
        ASSERT_TRUE(m_engine.RegisterGlobalProperty("BlockData@ block", &m_blockHandle, &m_log));
        ASSERT_TRUE(m_engine.RegisterGlobalProperty("MidiQueue@ queue", &m_queueHandle, &m_log));
        ASSERT_TRUE(m_engine.AddSectionFromMemory("main", "void main() {}", &m_log));
        ASSERT_TRUE(m_engine.Build(&m_log)) << Messages();
    }

    // The switch is global to the process, so it is put back for tests that run later; TearDown
    // runs even when SetUp stopped at a failed ASSERT.
    void TearDown() override { Orvex::AngelScriptEngine::ForceGenericConvention(false); }

    bool Run(const char* code) { return m_engine.Execute(code, &m_log); }

    // Joins the whole log in order. Nothing clears it within a test, so messages of earlier runs
    // appear too.
    std::string Messages() const
    {
        std::string all;
        for (int i = 0; i < m_log.GetMessageCount(); ++i)
            all += std::string(m_log.GetMessageText(i)) + "\n";
        return all;
    }

    // Declared before the engine, and so destroyed after it, because the engine is given its
    // address.
    Orvex::CoreUtilities::CMemMessageLog m_log;
    Orvex::AngelScriptEngine::CASEngine m_engine;
    MidiQueue m_queue;
    MidiQueue m_output;
    CFixedTransport m_transport;
    BlockData m_block;
    BlockData* m_blockHandle = nullptr;
    MidiQueue* m_queueHandle = nullptr;
};

TEST_P(ScriptApiTypesTest, IndexAtTheLengthRaisesIndexOutOfBounds)
{
    m_queue.SetLength(2);
    // With a length of 2, index 1 is the last valid one; the next line uses the length itself, 2,
    // the first index outside.
    EXPECT_TRUE(Run("uint8 b = block.inputMidiEvents[1].byte0;")) << Messages();
    EXPECT_FALSE(Run("uint8 b = block.inputMidiEvents[block.inputMidiEvents.length].byte0;"));
    EXPECT_NE(std::string::npos, Messages().find("Index out of bounds")) << Messages();
}

TEST_P(ScriptApiTypesTest, PushedEventIsACopy)
{
    // The first event is pushed with 0x90 before e changes to 0x80, so a queue that kept a
    // reference would show 0x80 in both places. The second event comes from the copy constructor,
    // and the last statement exercises assignment.
    ASSERT_TRUE(Run("MidiEvent e; e.byte0 = 0x90; e.byte1 = 60; e.timeStamp = 12.5;"
                    "block.outputMidiEvents.push(e); e.byte0 = 0x80; MidiEvent f(e);"
                    "block.outputMidiEvents.push(f); f = e;"))
        << Messages();
    ASSERT_EQ(2u, m_output.GetLength());
    EXPECT_EQ(0x90, m_output.At(0)->byte0);
    EXPECT_EQ(60, m_output.At(0)->byte1);
    EXPECT_EQ(12.5, m_output.At(0)->timeStamp);
    EXPECT_EQ(0x80, m_output.At(1)->byte0);
}

TEST_P(ScriptApiTypesTest, SettingTheLengthKeepsTheStorageAndClearsNewEvents)
{
    m_queue.SetLength(3);
    m_queue.At(2)->byte2 = 9;
    const std::uint32_t capacity = m_queue.GetCapacity();
    // Slot 2 still holds the 9 from before when the length drops to 0 and grows to 4, so it must
    // be cleared on growth. Four events fit the reserved storage, hence the unchanged capacity.
    ASSERT_TRUE(Run("queue.length = 0; queue.length = 4;")) << Messages();
    EXPECT_EQ(capacity, m_queue.GetCapacity());
    EXPECT_EQ(4u, m_queue.GetLength());
    EXPECT_EQ(0, m_queue.At(2)->byte2);
    EXPECT_EQ(0.0, m_queue.At(3)->timeStamp);
    // The output queue is empty, so assigning it must bring the length from 4 to 0.
    ASSERT_TRUE(Run("queue = block.outputMidiEvents;")) << Messages();
    EXPECT_EQ(0u, m_queue.GetLength());
}

TEST_P(ScriptApiTypesTest, TransportAndBlockPropertiesReadTheHostValues)
{
    // Each throw names the group that differed, which the failure message then shows. The sample
    // position, 123456789012, does not fit in 32 bits, so a narrowed property would be noticed.
    ASSERT_TRUE(Run("const TransportInfo@ t = block.transport;"
                    "if (t.bpm != 98.5 || t.timeSigTop != 7 || t.timeSigBottom != 8) throw(\"sig\");"
                    "if (!t.isPlaying || t.isLooping || !t.isRecording) throw(\"flags\");"
                    "if (t.positionInSamples != 123456789012 || t.positionInSeconds != 2.5) throw(\"pos\");"
                    "if (t.positionInQuarterNotes != 16.25 || t.currentMeasureDownBeat != 14) throw(\"qn\");"
                    "if (t.loopStart != 4 || t.loopEnd != 8) throw(\"loop\");"
                    "if (block.samplesToProcess != 64 || block.samples !is null) throw(\"block\");"))
        << Messages();
    // The script reads the block through its handle at run time, so the change is seen without a
    // rebuild.
    m_block.transport = nullptr;
    EXPECT_TRUE(Run("if (block.transport !is null) throw(\"null\");")) << Messages();
}

INSTANTIATE_TEST_SUITE_P(Conventions, ScriptApiTypesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Generic" : "Native"; });

} // namespace
