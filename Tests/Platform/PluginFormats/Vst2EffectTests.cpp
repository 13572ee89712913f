// The effect base: what the record's callbacks and the dispatcher hand to
// the virtual operations, and what the helpers tell the host.
#include "Platform/PluginFormats/Vst2Effect.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// One call from the effect to the host, as the recorder saw it. The effect pointer and the ptr
// argument are left out, so the tests can check only these four values.
struct EffectHostCall
{
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

// A global because the host callback is a plain function that gets no user data. It outlives a
// single test, so the fixture empties it in SetUp.
std::vector<EffectHostCall> g_effectHostCalls;

// Logs the call before answering it, version queries included, so a test that counts entries also
// counts those.
VstIntPtr RecordEffectHostCall(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt)
{
    g_effectHostCalls.push_back(EffectHostCall{opcode, index, value, opt});
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Keeps the arguments of the last call to each overridden operation. The fields start at -1, a
// value the tests never send, so an operation that was not reached shows up as a mismatch.
class CProbeEffect : public AudioEffectX
{
public:
    explicit CProbeEffect(audioMasterCallback host, bool* deleted = nullptr)
        : AudioEffectX(host, 1, 3), m_deleted(deleted)
    {
    }
    // Writes through the pointer given at construction, so the flag has to outlive the effect.
    ~CProbeEffect() override
    {
        if (m_deleted != nullptr)
            *m_deleted = true;
    }
    void processReplacing(float**, float**, VstInt32 frames) override { lastFrames = frames; }
    void setParameter(VstInt32 index, float value) override
    {
        lastIndex = index;
        lastValue = value;
        ++setCalls;
    }
    // The return value is distinctive so that the test can see it come back through the
    // dispatcher, not just see the arguments arrive.
    VstIntPtr vendorSpecific(VstInt32 code, VstIntPtr index, void*, float) override
    {
        lastCode = code;
        lastVendorIndex = index;
        return 0xbeef;
    }
    void close() override { ++closeCalls; }

    VstInt32 lastFrames = -1;
    VstInt32 lastIndex = -1;
    float lastValue = -1.0F;
    int setCalls = 0;
    int closeCalls = 0;
    VstInt32 lastCode = -1;
    VstIntPtr lastVendorIndex = -1;

private:
    bool* m_deleted;
};

class Vst2EffectTest : public ::testing::Test
{
protected:
    void SetUp() override { g_effectHostCalls.clear(); }
};

TEST_F(Vst2EffectTest, TheRecordStartsWithTheInterfacesDefaults)
{
    CProbeEffect effect(&RecordEffectHostCall);
    AEffect* record = effect.getAeffect();
    EXPECT_EQ(kEffectMagic, record->magic);
    EXPECT_EQ(&effect, record->object);
    EXPECT_EQ(1, record->numPrograms);
    EXPECT_EQ(3, record->numParams);
    EXPECT_EQ(44100.0F, effect.getSampleRate());
    EXPECT_EQ(1024, effect.getBlockSize());
    EXPECT_EQ(0x4E764566, record->dispatcher(record, effIdentify, 0, 0, nullptr, 0.0F));
    // An opcode the dispatcher does not know is answered with 0.
    EXPECT_EQ(0, record->dispatcher(record, 999, 0, 0, nullptr, 0.0F));
    EXPECT_EQ(kVstVersion, record->dispatcher(record, effGetVstVersion, 0, 0, nullptr, 0.0F));
    // Only stored: the host is not called.
    effect.setInitialDelay(64);
    EXPECT_EQ(64, record->initialDelay);
    // The log has been running since construction, so this also shows that neither the constructor
    // nor the dispatcher calls above reached the host.
    EXPECT_TRUE(g_effectHostCalls.empty());
    effect.setEditor(new AEffEditor(&effect));
    // The editor flag in the record follows setEditor: a pointer sets it, null clears it again.
    EXPECT_NE(0, record->flags & effFlagsHasEditor);
    effect.setEditor(nullptr);
    EXPECT_EQ(0, record->flags & effFlagsHasEditor);
}

TEST_F(Vst2EffectTest, CallbacksReachTheVirtualOperations)
{
    CProbeEffect effect(&RecordEffectHostCall);
    AEffect* record = effect.getAeffect();
    // Index 2 is the last of the three parameters the probe declares.
    record->setParameter(record, 2, 0.5F);
    EXPECT_EQ(2, effect.lastIndex);
    record->processReplacing(record, nullptr, nullptr, 17);
    EXPECT_EQ(17, effect.lastFrames);
    // The code travels as the index, the parameter as the value.
    EXPECT_EQ(0xbeef, record->dispatcher(record, effVendorSpecific, 7, 12, nullptr, 0.25F));
    EXPECT_EQ(7, effect.lastCode);
    EXPECT_EQ(12, effect.lastVendorIndex);
    // Texts asked into no buffer are not asked for.
    EXPECT_EQ(0, record->dispatcher(record, effGetParamName, 0, 0, nullptr, 0.0F));
    EXPECT_EQ(0, record->dispatcher(record, effGetChunk, 0, 0, nullptr, 0.0F));
    // Called on the class because there is no record to go through; a null record is answered with
    // 0.
    EXPECT_EQ(0, AudioEffect::dispatchEffectClass(nullptr, effOpen, 0, 0, nullptr, 0.0F));
}

TEST_F(Vst2EffectTest, AutomationStoresFirstThenTellsTheHost)
{
    CProbeEffect effect(&RecordEffectHostCall);
    effect.setParameterAutomated(1, 0.75F);
    EXPECT_EQ(1, effect.setCalls);
    // Must be an ASSERT: the lines below read entry 0, which does not exist if nothing was
    // recorded.
    ASSERT_EQ(1u, g_effectHostCalls.size());
    EXPECT_EQ(audioMasterAutomate, g_effectHostCalls[0].opcode);
    EXPECT_EQ(1, g_effectHostCalls[0].index);
    EXPECT_EQ(0.75F, g_effectHostCalls[0].opt);
    // Without a host nothing is told and the version reads as 1.
    CProbeEffect alone(nullptr);
    alone.setParameterAutomated(1, 0.5F);
    EXPECT_EQ(1, alone.getMasterVersion());
    EXPECT_EQ(kVstVersion, effect.getMasterVersion());
}

TEST_F(Vst2EffectTest, CloseDeletesTheEffectAfterItAnswered)
{
    bool deleted = false;
    // On the heap because effClose deletes the effect. The test must not delete it as well, nor
    // use the effect or its record after the call.
    auto* effect = new CProbeEffect(&RecordEffectHostCall, &deleted);
    AEffect* record = effect->getAeffect();
    // The answer 1 still has to arrive although the object is gone by the time the dispatcher
    // returns.
    EXPECT_EQ(1, record->dispatcher(record, effClose, 0, 0, nullptr, 0.0F));
    EXPECT_TRUE(deleted);
}

} // namespace
