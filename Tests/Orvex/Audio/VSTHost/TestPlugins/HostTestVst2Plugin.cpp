// The VST 2 plug-in the hosting tests load: what it reports and does is set
// through HostTestVst2Config.h; every dispatcher opcode and block is logged
// (TestPluginLog.h). Audio: each output is its input (a mono input feeds
// every output), `latency` samples late; a synth adds 0.5 from note 60's
// time on. Parameters default to 0; the chunk is the current program's
// parameter values.
//
// Variants that must differ from the first call on (the load check runs
// them in a child process, where no test can configure them):
// HOSTTEST_MAIN_ONLY exports only "main", HOSTTEST_NO_ENTRY exports no entry
// point, HOSTTEST_CRASH_IN_ENTRY crashes in the entry point,
// HOSTTEST_ENDLESS_OPEN never returns from effOpen, HOSTTEST_HUGE_INPUTS
// reports 100000 inputs, HOSTTEST_WIDE has 12 inputs and 12 outputs.
//
// An effect may change its channel counts from a thread of its own while
// blocks run: the counts are read and written atomically, and a block
// processes no more channels than the effect was created with.

#include "Orvex/Audio/VSTHost/TestPlugins/HostTestVst2Config.h"
#include "Platform/PluginFormats/TestPlugins/TestPluginLogExports.h"
#include "Platform/PluginFormats/Vst2.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace
{

using HalvaneTestPlugins::LogCall;

// One per loaded library and shared by every effect it creates. A new effect does not clear what
// an earlier one recorded, so a test that needs a clean record has to reset it.
HalvaneHostTest::Config g_config;

// Exclusive limit: 4095 is the longest delay carried out. A latency of 4096 is still reported to
// the host, but the audio then passes undelayed.
constexpr int kMaxLatency = 4096;
// Channels from index 8 on pass undelayed whatever the latency, which concerns the 12-channel
// variant.
constexpr int kDelayedChannels = 8;
// Only the HOSTTEST_WIDE build uses it, hence the attribute.
[[maybe_unused]] constexpr int kWideChannels = 12;

struct HostTestProgram
{
    char name[32] = {};
    // Sized once from numParams at construction; the parameter calls check their index against
    // this size.
    std::vector<float> values;
};

// One effect instance, reached by the host only through the AEffect inside it. Each callback finds
// its way back through AEffect::object. Counts, flags and latency are taken from g_config at
// construction, while answers such as the tail, the bad chunk or the editor sizes are read from it
// at each call. The instance is created by the entry point and deletes itself on effClose.
class HostTestEffect
{
public:
    explicit HostTestEffect(audioMasterCallback host) : m_host(host)
    {
        // Has to come before the assignments below, which it would wipe. Fields not assigned reach
        // the host as zero.
        std::memset(&m_effect, 0, sizeof(m_effect));
        m_effect.magic = kEffectMagic;
        m_effect.dispatcher = &Dispatcher;
        m_effect.setParameter = &SetParameterProc;
        m_effect.getParameter = &GetParameterProc;
        m_effect.processReplacing = &ProcessProc;
        m_effect.numPrograms = g_config.numPrograms;
        m_effect.numParams = g_config.numParams;
        m_effect.numInputs = g_config.numInputs;
        m_effect.numOutputs = g_config.numOutputs;
#ifdef HOSTTEST_HUGE_INPUTS
        m_effect.numInputs = 100000;
#endif
#ifdef HOSTTEST_WIDE
        m_effect.numInputs = kWideChannels;
        m_effect.numOutputs = kWideChannels;
#endif
        // Taken after the variants have changed the counts. Process uses these as upper limits if
        // the counts are raised later.
        m_createdInputs = m_effect.numInputs;
        m_createdOutputs = m_effect.numOutputs;
        // Fixed from here on: changing synth, editor or chunks in g_config affects only effects
        // created afterwards.
        m_effect.flags = effFlagsCanReplacing | (g_config.synth ? effFlagsIsSynth : 0) |
                         (g_config.editor ? effFlagsHasEditor : 0) | (g_config.chunks ? effFlagsProgramChunks : 0);
        m_effect.initialDelay = g_config.latency;
        // From() relies on this, so it must be set before the host gets the effect.
        m_effect.object = this;
        m_effect.uniqueID = VstFourCharCode('H', 'h', 'V', '2');
        m_effect.version = 3;
        // With 0 or fewer programs configured that number is still reported, but one program
        // exists internally, so Current() has something to refer to.
        const int programs = g_config.numPrograms > 0 ? g_config.numPrograms : 1;
        m_programs.resize(static_cast<std::size_t>(programs));
        for (int p = 0; p < programs; ++p)
        {
            std::snprintf(m_programs[static_cast<std::size_t>(p)].name, 24, "Program %d", p);
            // A negative parameter count is turned into 0 first; cast to size_t it would ask for
            // an enormous vector.
            m_programs[static_cast<std::size_t>(p)].values.assign(
                static_cast<std::size_t>(g_config.numParams > 0 ? g_config.numParams : 0), 0.0F);
        }
        std::memset(m_delay, 0, sizeof(m_delay));
    }

    AEffect* GetEffect() { return &m_effect; }

private:
    static HostTestEffect* From(AEffect* effect) { return static_cast<HostTestEffect*>(effect->object); }
    // m_program starts at 0 and effSetProgram accepts only existing indices, so the access stays
    // in range.
    HostTestProgram& Current() { return m_programs[static_cast<std::size_t>(m_program)]; }

    static VstIntPtr Dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt)
    {
        // Logged before the work, so a call that does not come back, as in HOSTTEST_ENDLESS_OPEN,
        // still shows.
        LogCall("dispatcher", opcode);
        HostTestEffect* self = From(effect);
        // The answer is held in a local because effClose deletes the object before the return.
        // `effect` lies inside that object, so the host must not use it after effClose.
        const VstIntPtr answer = self->Dispatch(opcode, index, value, ptr, opt);
        if (opcode == effClose)
            delete self;
        return answer;
    }

    // Opcodes without a case, effClose among them, answer 0.
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        switch (opcode)
        {
        case effOpen:
#ifdef HOSTTEST_ENDLESS_OPEN
            // Sleeping keeps the endless wait from using up a processor while the load check waits
            // for its limit.
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
#endif
            // The same three questions are asked in the entry point without an effect. Separate
            // fields let a test compare both answers.
            g_config.idInOpen = m_host(&m_effect, audioMasterCurrentId, 0, 0, nullptr, 0.0F);
            g_config.rateInOpen = m_host(&m_effect, audioMasterGetSampleRate, 0, 0, nullptr, 0.0F);
            g_config.blockInOpen = m_host(&m_effect, audioMasterGetBlockSize, 0, 0, nullptr, 0.0F);
            return 0;
        case effSetProgram:
            // The raw value is recorded before the range check, so a test also sees programs that
            // do not exist. The count goes on past the array: after 20 calls it is 20 with 16
            // values kept.
            if (g_config.programsSetCount < HalvaneHostTest::Config::kMaxRecorded)
                g_config.programsSet[g_config.programsSetCount] = static_cast<std::int64_t>(value);
            ++g_config.programsSetCount;
            // A program out of range leaves the current one in place.
            if (value >= 0 && value < static_cast<VstIntPtr>(m_programs.size()))
                m_program = static_cast<int>(value);
            if (value > g_config.maxProgramSet)
                g_config.maxProgramSet = static_cast<std::int32_t>(value);
            return 0;
        case effGetProgram:
            return m_program;
        case effSetProgramName:
            if (ptr != nullptr)
            {
                // The program keeps at most 31 characters. The copy in g_config has room for 63,
                // so a test can see how much the host really sent.
                std::snprintf(Current().name, sizeof(Current().name), "%s", static_cast<const char*>(ptr));
                std::snprintf(g_config.lastProgramName, sizeof(g_config.lastProgramName), "%s",
                              static_cast<const char*>(ptr));
            }
            return 0;
        case effGetProgramName:
            if (ptr != nullptr)
                std::snprintf(static_cast<char*>(ptr), 32, "%s", Current().name);
            return 0;
        case effGetProgramNameIndexed:
            if (ptr == nullptr || index < 0 || index >= static_cast<VstInt32>(m_programs.size()))
                return 0;
            // At most 23 characters and the terminator, 24 bytes in all.
            std::snprintf(static_cast<char*>(ptr), 24, "%.23s", m_programs[static_cast<std::size_t>(index)].name);
            return 1;
        case effGetParamName:
            // The remainder keeps the text within 8 bytes: index 1234 gives "P234".
            if (ptr != nullptr)
                std::snprintf(static_cast<char*>(ptr), 8, "P%d", index % 1000);
            return 0;
        case effGetParamLabel:
            if (ptr != nullptr)
                std::snprintf(static_cast<char*>(ptr), 8, "%s", "dB");
            return 0;
        case effGetParamDisplay:
            if (ptr != nullptr)
                static_cast<char*>(ptr)[0] = '\0';
            return 0;
        case effString2Parameter:
            return 0;
        case effVendorSpecific:
            // `index` carries the opcode being extended, `value` the parameter index and `opt` the
            // parameter value.
            return VendorSpecific(index, value, ptr, opt);
        case effGetChunk:
            return GetChunk(ptr);
        case effSetChunk:
            // Recorded before the size check, so a chunk that is then ignored is visible to the
            // test too.
            g_config.setChunkIndex = index;
            g_config.setChunkSize = value;
            // Only an exact size is taken: with three parameters that is 12 bytes. Any other size
            // leaves the values as they were.
            if (ptr != nullptr && value == static_cast<VstIntPtr>(Current().values.size() * sizeof(float)))
                std::memcpy(Current().values.data(), ptr, static_cast<std::size_t>(value));
            return 0;
        case effProcessEvents:
            return ProcessEvents(static_cast<const VstEvents*>(ptr));
        case effGetPlugCategory:
            return g_config.shell ? kPlugCategShell : g_config.category;
        case effShellGetNextPlugin:
            // Each call names the next sub-plug-in: Sub1, Sub2, Sub3, then 0 ends the list. The
            // index is not set back, so an effect can be listed only once.
            if (!g_config.shell || m_shellIndex >= 3 || ptr == nullptr)
                return 0;
            ++m_shellIndex;
            std::snprintf(static_cast<char*>(ptr), 64, "Sub%d", m_shellIndex);
            return VstFourCharCode('S', 'u', 'b', static_cast<char>('0' + m_shellIndex));
        case effSetSpeakerArrangement:
        {
            // The input arrangement arrives as a pointer inside the integer argument, the output
            // arrangement in `ptr`. A missing one leaves the recorded values untouched.
            const auto* inputs = reinterpret_cast<const VstSpeakerArrangement*>(value);
            const auto* outputs = static_cast<const VstSpeakerArrangement*>(ptr);
            if (inputs != nullptr)
            {
                g_config.inputArrangement[0] = inputs->type;
                g_config.inputArrangement[1] = inputs->numChannels;
            }
            if (outputs != nullptr)
            {
                g_config.outputArrangement[0] = outputs->type;
                g_config.outputArrangement[1] = outputs->numChannels;
            }
            // Both arrangements are recorded even when they are then refused.
            return g_config.acceptSpeakers ? 1 : 0;
        }
        case effGetEffectName:
            // An empty name still answers 1, so the host has to look at the text and not just at
            // the answer.
            if (ptr != nullptr)
                std::snprintf(static_cast<char*>(ptr), 32, "%s", g_config.emptyName ? "" : "Host Test");
            return 1;
        case effGetVendorString:
            if (ptr != nullptr)
                std::snprintf(static_cast<char*>(ptr), 64, "%s", "Halvane Tests");
            return 1;
        case effGetProductString:
            if (ptr != nullptr)
                std::snprintf(static_cast<char*>(ptr), 64, "%s", "Host Test Product");
            return 1;
        case effCanDo:
            return CanDo(static_cast<const char*>(ptr));
        case effGetTailSize:
            return g_config.tailAnswer;
        case effEditGetRect:
            if (ptr != nullptr)
            {
                const std::int32_t* size = m_editorOpen ? g_config.rectAfter : g_config.rectBefore;
                // The configured sizes are width then height, but the rectangle runs top, left,
                // bottom, right: {400, 300} becomes {0, 0, 300, 400}. It is a member because the
                // host reads it through the pointer after this call has returned.
                m_rect = ERect{0, 0, static_cast<VstInt16>(size[1]), static_cast<VstInt16>(size[0])};
                *static_cast<ERect**>(ptr) = &m_rect;
                return 1;
            }
            return 0;
        case effEditOpen:
            // Set before the size request, so a host that asks for the rectangle from within
            // audioMasterSizeWindow already gets rectAfter.
            m_editorOpen = true;
            g_config.editorParent = reinterpret_cast<std::uintptr_t>(ptr);
            if (g_config.sizeWidth > 0)
                m_host(&m_effect, audioMasterSizeWindow, g_config.sizeWidth, g_config.sizeHeight, nullptr, 0.0F);
            return 1;
        case effEditClose:
            m_editorOpen = false;
            g_config.editorParent = 0;
            return 0;
        default:
            return 0;
        }
    }

    // Texts not listed answer 0. timeInfoCanDo admits one of the two time info spellings and
    // denies the other, so a host must ask for both to find it.
    VstIntPtr CanDo(const char* text) const
    {
        if (text == nullptr)
            return 0;
        if (std::strcmp(text, "bypass") == 0)
            return g_config.canBypass ? 1 : 0;
        if (std::strcmp(text, "receiveTimeInfo") == 0)
            return g_config.timeInfoCanDo == 1 ? 1 : 0;
        if (std::strcmp(text, "receiveVstTimeInfo") == 0)
            return g_config.timeInfoCanDo == 2 ? 1 : 0;
        // A constant of its own instead of 1, which tells a host that knows the extension from a
        // plain yes.
        if (std::strcmp(text, "hasCockosExtensions") == 0)
            return g_config.cockos ? static_cast<VstIntPtr>(kVstCockosExtensionsAnswer) : 0;
        return 0;
    }

    // Reformats or parses a parameter value in the host's own buffer. Answering 0 means not
    // handled, and the host has to fall back on the plain opcodes.
    VstIntPtr VendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        if (!g_config.cockos || ptr == nullptr)
            return 0;
        if (index == effGetParamDisplay)
        {
            // The answer below still says handled, so the host meets an empty text together with a
            // success code.
            if (g_config.cockosEmptyText)
                static_cast<char*>(ptr)[0] = '\0';
            else
                std::snprintf(static_cast<char*>(ptr), 256, "v%ld=%.2f", static_cast<long>(value),
                              static_cast<double>(opt));
            // Parameter 2 at 0.5 reads "v2=0.50", which shows that the value came from the call
            // and not from the stored parameter.
            return kVstCockosAnswer;
        }
        if (index == effString2Parameter)
        {
            // "half" means 0.5; anything else is not understood.
            if (std::strcmp(static_cast<const char*>(ptr), "half") != 0)
                return 0;
            // The number replaces the typed text in the same buffer, so the comparison has to come
            // first.
            std::snprintf(static_cast<char*>(ptr), 256, "%s", "0.5");
            return kVstCockosAnswer;
        }
        return 0;
    }

    // `ptr` is the address of the host's pointer, and the result is the size in bytes. The memory
    // stays the effect's own, valid until the next effGetChunk or effClose.
    VstIntPtr GetChunk(void* ptr)
    {
        if (ptr == nullptr)
            return 0;
        if (g_config.badChunk)
        {
            *static_cast<void**>(ptr) = nullptr;
            return static_cast<VstIntPtr>(g_config.badChunkSize);
        }
        // A copy, so parameter changes made while the host holds the pointer do not alter the
        // chunk.
        m_chunk = Current().values;
        *static_cast<void**>(ptr) = m_chunk.data();
        // Three parameters give 12 bytes. The program's name and number are not part of it.
        return static_cast<VstIntPtr>(m_chunk.size() * sizeof(float));
    }

    VstIntPtr ProcessEvents(const VstEvents* events)
    {
        if (events == nullptr)
            return 0;
        g_config.lastEventCount = events->numEvents;
        // The array in the struct only marks where the pointers begin, and numEvents says how many
        // follow. They are therefore indexed from its address, not through the declared array.
        const auto* slots = reinterpret_cast<const VstEvent* const*>(reinterpret_cast<const unsigned char*>(events) +
                                                                     offsetof(VstEvents, events));
        for (VstInt32 k = 0; k < events->numEvents; ++k)
        {
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(slots[k]);
            if (k == 0)
            {
                // Only the first event is kept, together with the count, for the test to compare.
                std::memcpy(g_config.firstEvent, midi->midiData, 4);
                g_config.firstEventDelta = midi->deltaFrames;
            }
            // The mask removes the channel, so 0x90 and 0x93 both count as note-on. A note-on with
            // velocity 0 is a note-off in MIDI and is left out below.
            const unsigned char status = static_cast<unsigned char>(midi->midiData[0]) & 0xF0;
            if (status == 0x90 && midi->midiData[1] == 60 && midi->midiData[2] != 0)
                m_noteFrom = midi->deltaFrames;
        }
        return 1;
    }

    static void SetParameterProc(AEffect* effect, VstInt32 index, float value)
    {
        LogCall("setParameter", index);
        HostTestEffect* self = From(effect);
        if (index > __atomic_load_n(&g_config.maxParamIndexSet, __ATOMIC_RELAXED))
            __atomic_store_n(&g_config.maxParamIndexSet, index, __ATOMIC_RELAXED);
        // The addition hands each calling thread a slot of its own. The count rises before the
        // slot is filled, so a test should read the entries once the calling threads are done.
        const std::int32_t call = __atomic_fetch_add(&g_config.parametersSetCount, 1, __ATOMIC_RELAXED);
        if (call < HalvaneHostTest::Config::kMaxRecorded)
        {
            __atomic_store_n(&g_config.parameterIndices[call], index, __ATOMIC_RELAXED);
            // The pointer form of the atomic store is used because the `_n` form does not take a
            // float.
            __atomic_store(&g_config.parameterValues[call], &value, __ATOMIC_RELAXED);
        }
        // Hosts call this from any thread, as real effects get it.
        if (index >= 0 && index < static_cast<VstInt32>(self->Current().values.size()))
            __atomic_store(&self->Current().values[static_cast<std::size_t>(index)], &value, __ATOMIC_RELAXED);
    }

    // An index out of range reads as 0. The atomic load pairs with the store in SetParameterProc,
    // since the two may run on different threads.
    static float GetParameterProc(AEffect* effect, VstInt32 index)
    {
        HostTestEffect* self = From(effect);
        float value = 0.0F;
        if (index >= 0 && index < static_cast<VstInt32>(self->Current().values.size()))
            __atomic_load(&self->Current().values[static_cast<std::size_t>(index)], &value, __ATOMIC_RELAXED);
        return value;
    }

    static void ProcessProc(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
    {
        LogCall("processReplacing", frames);
        From(effect)->Process(inputs, outputs, frames);
    }

#ifdef HOSTTEST_BIQUAD_LOAD
    // A fixed load for the hosting benchmark: 32 biquad sections per channel
    // (a gentle low-pass each), stereo, in place of the plain copy.
    static constexpr int kSections = 32;
    // The two values a section carries from one sample to the next, and across blocks.
    struct Section
    {
        float z1 = 0.0F;
        float z2 = 0.0F;
    };
    // Separate for each channel, so left and right do not mix their histories.
    Section m_sections[2][kSections];

    // Works on exactly two inputs and two outputs without looking at the counts. Latency, notes
    // and sent events play no part here.
    void Process(float** inputs, float** outputs, VstInt32 frames)
    {
        // The answer is unused; the call is made so that its cost is part of the measured load.
        if (g_config.timeInfoCanDo != 0)
            m_host(&m_effect, audioMasterGetTime, 0, 0, nullptr, 0.0F);
        // The gain at zero frequency is (0.2 + 0.4 + 0.2) / (1 - 0.3 + 0.1) = 1, so 32 sections in
        // a row neither raise nor fade a steady level.
        const float b0 = 0.2F, b1 = 0.4F, b2 = 0.2F, a1 = -0.3F, a2 = 0.1F;
        for (int c = 0; c < 2; ++c)
        {
            const float* in = inputs[c];
            float* out = outputs[c];
            for (VstInt32 n = 0; n < frames; ++n)
            {
                float x = in[n];
                for (Section& section : m_sections[c])
                {
                    // The order matters: y needs the old z1, and the new z1 needs the old z2, so
                    // z2 is written last. Each section's output is the next one's input.
                    const float y = b0 * x + section.z1;
                    section.z1 = b1 * x - a1 * y + section.z2;
                    section.z2 = b2 * x - a2 * y;
                    x = y;
                }
                out[n] = x;
            }
        }
    }
#else
    void SendFromProcess()
    {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(event);
        event.deltaFrames = 5;
        event.midiData[0] = static_cast<char>(0xB0);
        event.midiData[1] = 1;
        event.midiData[2] = 2;
        // The event and the list live on this stack frame, so the host has to copy what it wants
        // to keep before its callback returns.
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&event);
        m_host(&m_effect, audioMasterProcessEvents, 0, 0, &list, 0.0F);
    }

    void Process(float** inputs, float** outputs, VstInt32 frames)
    {
        if (g_config.sendFromProcess)
            SendFromProcess();
        if (g_config.timeInfoCanDo != 0)
        {
            // The host returns the address as an integer. On null the earlier record stays, and
            // sawTimeInfo tells whether there has been an answer.
            const auto* info = reinterpret_cast<const VstTimeInfo*>(
                m_host(&m_effect, audioMasterGetTime, 0, 0, nullptr, 0.0F));
            if (info != nullptr)
            {
                g_config.sawTimeInfo = true;
                g_config.timeFlags = info->flags;
                g_config.timeTempo = info->tempo;
                g_config.timeSig[0] = info->timeSigNumerator;
                g_config.timeSig[1] = info->timeSigDenominator;
            }
        }
        const int latency = m_effect.initialDelay > 0 && m_effect.initialDelay < kMaxLatency ? m_effect.initialDelay : 0;
        // Read once per block, so the count cannot change halfway through. A lowered count takes
        // effect with the next block, a raised one stops at the count at creation.
        const int numInputs = std::min(__atomic_load_n(&m_effect.numInputs, __ATOMIC_RELAXED), m_createdInputs);
        const int numOutputs = std::min(__atomic_load_n(&m_effect.numOutputs, __ATOMIC_RELAXED), m_createdOutputs);
        for (VstInt32 n = 0; n < frames; ++n)
        {
            for (int c = 0; c < numOutputs; ++c)
            {
                // Inputs repeat over the outputs: with 2 inputs, output 3 takes input 1. Without
                // inputs the source is silence.
                const int source = numInputs > 0 ? c % numInputs : -1;
                const float in = source >= 0 && inputs[source] != nullptr ? inputs[source][n] : 0.0F;
                float out = in;
                if (latency > 0 && c < kDelayedChannels)
                {
                    // The old sample is read before the new one takes its slot. With a latency of
                    // 3, the input of frame 0 goes into slot 0 and comes out at frame 3.
                    out = m_delay[c][m_position];
                    m_delay[c][m_position] = in;
                }
                // Added after the delay, so the note's level is not held back by the latency.
                if (m_noteFrom >= 0 && n >= m_noteFrom)
                    out += 0.5F;
                outputs[c][n] = out;
            }
            // Advanced once per frame, outside the channel loop, because all channels share the
            // position.
            if (latency > 0)
                m_position = (m_position + 1) % latency;
        }
    }

#endif

    // The host keeps this member's address, so the object must stay where it was created.
    AEffect m_effect;
    audioMasterCallback m_host;
    std::vector<HostTestProgram> m_programs;
    int m_program = 0;
    int m_shellIndex = 0;
    std::vector<float> m_chunk;
    ERect m_rect{};
    bool m_editorOpen = false;
    // -1 stands for no note yet, since 0 is a valid frame.
    int m_noteFrom = -1;
    int m_createdInputs = 0;
    int m_createdOutputs = 0;
    // A fixed array, so Process allocates nothing. At 8 x 4096 floats it makes the object about
    // 128 KB, one more reason to create it on the heap.
    float m_delay[kDelayedChannels][kMaxLatency];
    int m_position = 0;
};

// The common body of both entry points. HOSTTEST_NO_ENTRY leaves it without a caller, hence the
// attribute.
[[maybe_unused]] AEffect* CreateHostTestEffect(audioMasterCallback host)
{
    // Logged before anything can crash or refuse, so the log shows that the entry point was
    // reached.
    LogCall("entry");
#ifdef HOSTTEST_CRASH_IN_ENTRY
    std::raise(SIGSEGV);
#endif
    if (host == nullptr)
        return nullptr;
    // There is no effect yet, so the host has to answer these with a null effect pointer.
    g_config.idInEntry = host(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0.0F);
    g_config.rateInEntry = host(nullptr, audioMasterGetSampleRate, 0, 0, nullptr, 0.0F);
    g_config.blockInEntry = host(nullptr, audioMasterGetBlockSize, 0, 0, nullptr, 0.0F);
    // Refused only after the questions above, so their answers are recorded in this case too.
    if (g_config.nullEffect)
        return nullptr;
    // If this allocation fails the host gets null, the same sign as for a refused effect.
    auto* effect = new (std::nothrow) HostTestEffect(host);
    return effect != nullptr ? effect->GetEffect() : nullptr;
}

} // namespace

// Exported by its plain name so that a test can look it up in the loaded library. The pointer
// leads to the live settings and is valid only while the library stays loaded.
extern "C" __attribute__((visibility("default"))) HalvaneHostTest::Config* HalvaneHostTestConfig()
{
    return &g_config;
}

#if !defined(HOSTTEST_MAIN_ONLY) && !defined(HOSTTEST_NO_ENTRY)
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    return CreateHostTestEffect(host);
}
#endif

#ifndef HOSTTEST_NO_ENTRY
// C++ reserves the name main, so the function has another name and the assembler label gives its
// symbol the name hosts look up. The label needs a declaration of its own, because it cannot stand
// on a definition.
extern "C" __attribute__((visibility("default"))) AEffect* HostTestVst2MainLegacy(audioMasterCallback host) __asm__("main");
extern "C" AEffect* HostTestVst2MainLegacy(audioMasterCallback host)
{
    return CreateHostTestEffect(host);
}
#endif
