/*
 * Descriptions are built from the top down: a collection makes effects, an effect makes
 * components, and both effects and components make property maps. Each maker owns what it makes
 * and hands out plain pointers to it. The procedures recorded on the way later create the data
 * model and GUI and do the rendering. Packets travel through the controller, whose arrays the
 * render context points into, so the controller has to outlive the context. Flags such as
 * refuseMaps, reject and sampleLocationFails let a test make chosen calls fail.
 */
#pragma once

// A recording AAX-shaped host: it records every description call, creates
// data models and GUIs through the registered procedures, keeps the packets
// posted to each context field, and renders instances through the registered
// process procedure with contexts it builds. Its controller, transport,
// automation and MIDI nodes are fakes a test sets up. Nothing it does while
// a render runs allocates (its recordings are reserved up front).
#include "Platform/PluginFormats/AaxEffectParameters.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AaxTesting
{

class CAaxPropertyMap final : public AAX_IPropertyMap
{
public:
    AAX_Result AddProperty(std::int32_t property, AAX_CPropertyValue value) override
    {
        // Adding a property again replaces its value.
        values[property] = value;
        return AAX_SUCCESS;
    }
    bool Has(std::int32_t property) const { return values.count(property) != 0; }
    AAX_CPropertyValue Get(std::int32_t property) const
    {
        const auto found = values.find(property);
        // A missing property answers -1, the same as one stored with -1; Has tells the two apart.
        return found != values.end() ? found->second : -1;
    }

    std::map<std::int32_t, AAX_CPropertyValue> values;
};

class CAaxComponent final : public AAX_IComponentDescriptor
{
public:
    struct Port
    {
        AAX_CFieldIndex field;
        std::uint32_t packetSize;
        std::int32_t type;
    };
    struct Aux
    {
        AAX_CFieldIndex field;
        std::uint32_t stem;
        std::string name;
    };
    struct Midi
    {
        AAX_CFieldIndex field;
        AAX_EMIDINodeType type;
        std::string name;
        std::uint32_t mask;
    };

    AAX_Result AddDataInPort(AAX_CFieldIndex field, std::uint32_t packetSize, std::int32_t type) override
    {
        ports.push_back(Port{field, packetSize, type});
        return AAX_SUCCESS;
    }
    // The plain field kinds keep just their index in fields, so a test can see that a field was
    // declared but not through which call.
    AAX_Result AddAudioIn(AAX_CFieldIndex field) override { return Field(field); }
    AAX_Result AddAudioOut(AAX_CFieldIndex field) override { return Field(field); }
    AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override { return Field(field); }
    AAX_Result AddSideChainIn(AAX_CFieldIndex field) override
    {
        // Kept apart as well, since fields alone does not tell which entry is the side chain.
        sideChainField = field;
        return Field(field);
    }
    AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, std::uint32_t stem, const char* name) override
    {
        // A null name is stored as empty, because a std::string must not be built from null. Aux
        // stems are not added to fields, while MIDI nodes are.
        aux.push_back(Aux{field, stem, name != nullptr ? name : ""});
        return AAX_SUCCESS;
    }
    AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                           std::uint32_t mask) override
    {
        midi.push_back(Midi{field, type, name != nullptr ? name : "", mask});
        return Field(field);
    }
    AAX_IPropertyMap* NewPropertyMap() override
    {
        if (refuseMaps)
            return nullptr;
        // A deque does not move its elements when it grows at the end, so the pointers returned
        // earlier stay valid. A vector would break them.
        maps.emplace_back();
        return &maps.back();
    }
    // One process procedure is kept, and a second call replaces it together with its map. The cast
    // holds only for maps that came from a NewPropertyMap of this host.
    AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* map, void*, void*,
                                     AAX_CTypeID*) override
    {
        process = proc;
        properties = static_cast<CAaxPropertyMap*>(map);
        return AAX_SUCCESS;
    }
    // Records and reports success in one step, so the simple Add calls can return it directly.
    AAX_Result Field(AAX_CFieldIndex field)
    {
        fields.push_back(field);
        return AAX_SUCCESS;
    }
    // The packet size declared for a field; 0 when none is.
    std::uint32_t PacketSize(AAX_CFieldIndex field) const
    {
        // The first port declared for a field decides, even if a later one names another size.
        for (const Port& port : ports)
            if (port.field == field)
                return port.packetSize;
        return 0;
    }

    std::vector<Port> ports;
    std::vector<AAX_CFieldIndex> fields;
    std::vector<Aux> aux;
    std::vector<Midi> midi;
    std::deque<CAaxPropertyMap> maps;
    // Borrowed, normally from maps above; null until a process procedure has been added.
    CAaxPropertyMap* properties = nullptr;
    AAX_CProcessProc process = nullptr;
    // Stays -1 until a side chain is declared.
    AAX_CFieldIndex sideChainField = -1;
    bool refuseMaps = false;
};

class CAaxEffect final : public AAX_IEffectDescriptor
{
public:
    AAX_IComponentDescriptor* NewComponentDescriptor() override
    {
        if (refuseComponents)
            return nullptr;
        // Kept in a deque for the same reason as the maps: the pointer given out must survive
        // later additions.
        made.emplace_back();
        return &made.back();
    }
    AAX_Result AddComponent(AAX_IComponentDescriptor* component) override
    {
        // The component is recorded even when addComponentResult holds an error, so a test can see
        // both the attempt and how the caller takes the failure.
        components.push_back(static_cast<CAaxComponent*>(component));
        return addComponentResult;
    }
    AAX_Result AddName(const char* name) override
    {
        names.emplace_back(name != nullptr ? name : "");
        return AAX_SUCCESS;
    }
    AAX_Result AddCategory(std::uint32_t category) override
    {
        categories.push_back(category);
        return AAX_SUCCESS;
    }
    AAX_Result AddProcPtr(void* proc, AAX_CTypeID id) override
    {
        // A later procedure for the same id replaces the earlier one.
        procs[id] = proc;
        return AAX_SUCCESS;
    }
    AAX_IPropertyMap* NewPropertyMap() override
    {
        maps.emplace_back();
        return &maps.back();
    }
    AAX_Result SetProperties(AAX_IPropertyMap* map) override
    {
        properties = static_cast<CAaxPropertyMap*>(map);
        return AAX_SUCCESS;
    }
    AAX_Result AddResourceInfo(AAX_CTypeID type, const char* info) override
    {
        resources.emplace_back(type, info != nullptr ? info : "");
        return AAX_SUCCESS;
    }

    // Each call runs the registered procedure again, and the caller takes charge of the object it
    // returns. The answer is null when nothing, or a null pointer, was registered.
    AAX_CEffectParameters* CreateParameters() const
    {
        const auto found = procs.find(AAX_ProcPtrID_Create_EffectParameters);
        // Procedures are stored as void*, so the id is all that tells their real type: the cast
        // must match the id looked up above.
        return found != procs.end() && found->second != nullptr
                   ? reinterpret_cast<AAX_CreateEffectParametersProc>(found->second)()
                   : nullptr;
    }
    // Works as CreateParameters does, with the GUI's id and procedure type.
    AAX_CEffectGUI* CreateGUI() const
    {
        const auto found = procs.find(AAX_ProcPtrID_Create_EffectGUI);
        return found != procs.end() && found->second != nullptr
                   ? reinterpret_cast<AAX_CreateEffectGUIProc>(found->second)()
                   : nullptr;
    }

    std::deque<CAaxComponent> made;
    // What was handed to AddComponent, in order. A component that was made but never added appears
    // in made alone.
    std::vector<CAaxComponent*> components;
    std::vector<std::string> names;
    std::vector<std::uint32_t> categories;
    std::map<AAX_CTypeID, void*> procs;
    std::deque<CAaxPropertyMap> maps;
    CAaxPropertyMap* properties = nullptr;
    std::vector<std::pair<AAX_CTypeID, std::string>> resources;
    bool refuseComponents = false;
    AAX_Result addComponentResult = AAX_SUCCESS;
};

class CAaxCollection final : public AAX_ICollection
{
public:
    AAX_IEffectDescriptor* NewDescriptor() override
    {
        // Refusing here stops a description at its very first step, before there is any effect to
        // fill.
        if (refuseDescriptors)
            return nullptr;
        descriptors.emplace_back();
        return &descriptors.back();
    }
    AAX_Result AddEffect(const char* id, AAX_IEffectDescriptor* descriptor) override
    {
        // Keeps the pointer beside the id, so a test can check that the effect registered is the
        // one that NewDescriptor made.
        effects.emplace_back(id != nullptr ? id : "", static_cast<CAaxEffect*>(descriptor));
        return AAX_SUCCESS;
    }
    AAX_Result SetManufacturerName(const char* name) override
    {
        manufacturer = name != nullptr ? name : "";
        return AAX_SUCCESS;
    }
    AAX_Result AddPackageName(const char* name) override
    {
        packageNames.emplace_back(name != nullptr ? name : "");
        return AAX_SUCCESS;
    }
    AAX_Result SetPackageVersion(std::uint32_t value) override
    {
        version = value;
        return AAX_SUCCESS;
    }
    // The first descriptor made (the effect's), or null.
    CAaxEffect* Effect() { return descriptors.empty() ? nullptr : &descriptors.front(); }

    std::deque<CAaxEffect> descriptors;
    std::vector<std::pair<std::string, CAaxEffect*>> effects;
    std::string manufacturer;
    std::vector<std::string> packageNames;
    std::uint32_t version = 0;
    bool refuseDescriptors = false;
};

// The controller: stems, rate, latency and notifications recorded, and the
// last packet of each field kept where the render context points.
class CAaxController final : public AAX_IController
{
public:
    // Room for one packet in each field; PostPacket turns larger ones away before copying.
    static constexpr std::size_t kMaxPacket = 16;

    CAaxController()
    {
        // Room is made here because both lists may grow during a render. Once it is used up,
        // further entries are dropped without an error.
        latencies.reserve(1024);
        notifications.reserve(1024);
    }
    AAX_Result GetSampleRate(float* rate) const override
    {
        *rate = sampleRate;
        return AAX_SUCCESS;
    }
    AAX_Result GetInputStemFormat(std::uint32_t* stem) const override
    {
        *stem = inputStem;
        return AAX_SUCCESS;
    }
    AAX_Result GetOutputStemFormat(std::uint32_t* stem) const override
    {
        *stem = outputStem;
        return AAX_SUCCESS;
    }
    AAX_Result SetSignalLatency(std::int32_t samples) override
    {
        if (latencies.size() < latencies.capacity())
            latencies.push_back(samples);
        return AAX_SUCCESS;
    }
    // A packet of another size than the field declares is refused.
    AAX_Result PostPacket(AAX_CFieldIndex field, const void* payload, std::uint32_t size) override
    {
        // The field is checked before it is used as an index and the size before the copy. With a
        // component set, a field it never declared has size 0, so any packet with content is
        // refused there.
        if (field < 0 || field >= AAX_SPlayerRenderFields::kCount || payload == nullptr || size > kMaxPacket ||
            (component != nullptr && component->PacketSize(field) != size))
            return AAX_ERROR_NULL_OBJECT;
        std::memcpy(packets[field], payload, size);
        // Stays true until a test clears it, and a newer packet simply overwrites the bytes of the
        // last one.
        posted[field] = true;
        return AAX_SUCCESS;
    }
    AAX_Result SendNotification(AAX_CTypeID type, const void*, std::uint32_t) override
    {
        if (notifications.size() < notifications.capacity())
            notifications.push_back(type);
        return AAX_SUCCESS;
    }
    std::size_t Count(AAX_CTypeID type) const
    {
        std::size_t count = 0;
        for (const AAX_CTypeID posted : notifications)
            count += posted == type ? 1 : 0;
        return count;
    }

    float sampleRate = 48000.0F;
    std::uint32_t inputStem = 0x00010002u;
    std::uint32_t outputStem = 0x00010002u;
    // The component whose declared packet sizes are checked (none: any size).
    const CAaxComponent* component = nullptr;
    // Rendering reads the slots as a float or as a pointer, hence the alignment of 8. Slots of 16
    // bytes keep every row aligned, not just the first.
    alignas(8) unsigned char packets[AAX_SPlayerRenderFields::kCount][kMaxPacket] = {};
    bool posted[AAX_SPlayerRenderFields::kCount] = {};
    std::vector<std::int32_t> latencies;
    std::vector<AAX_CTypeID> notifications;
};

class CAaxTransport final : public AAX_ITransport
{
public:
    AAX_Result GetCurrentTempo(double* bpm) const override
    {
        *bpm = tempo;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentMeter(std::int32_t* n, std::int32_t* d) const override
    {
        *n = numerator;
        *d = denominator;
        return AAX_SUCCESS;
    }
    AAX_Result IsTransportPlaying(bool* value) const override
    {
        *value = playing;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentTickPosition(std::int64_t* value) const override
    {
        *value = ticks;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentLoopPosition(bool* value, std::int64_t* start, std::int64_t* end) const override
    {
        // Counted in a const query, which is why the counters are mutable.
        ++loopCalls;
        *value = looping;
        *start = loopStart;
        *end = loopEnd;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentNativeSampleLocation(std::int64_t* value) const override
    {
        *value = samples;
        // The position is written even when the call reports failure, so a caller that skips the
        // result check would be seen using it.
        return sampleLocationFails ? AAX_ERROR_UNIMPLEMENTED : AAX_SUCCESS;
    }
    // The sample position passed in last is ignored: the answer is the fixed bar and beat a test
    // has set.
    AAX_Result GetBarBeatPosition(std::int32_t* bars, std::int32_t* beats, std::int64_t* display,
                                  std::int64_t) const override
    {
        *bars = bar;
        *beats = beat;
        *display = displayTicks;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentTicksPerBeat(std::int32_t* value) const override
    {
        ++tickRateCalls;
        *value = ticksPerBeat;
        return AAX_SUCCESS;
    }
    AAX_Result GetTimeCodeInfo(std::int32_t* rate, std::int32_t* offset) const override
    {
        *rate = frameRate;
        *offset = timeCodeOffset;
        return AAX_SUCCESS;
    }

    double tempo = 120.0;
    std::int32_t numerator = 3;
    std::int32_t denominator = 4;
    bool playing = true;
    // The defaults agree with each other. 1920000 ticks at 960000 per beat are two beats, which is
    // beat 3 of bar 1. At 120 beats per minute they last one second, or 48000 samples at the
    // controller's default rate. The loop runs from one beat to four.
    std::int64_t ticks = 1920000;
    bool looping = true;
    std::int64_t loopStart = 960000;
    std::int64_t loopEnd = 3840000;
    std::int64_t samples = 48000;
    bool sampleLocationFails = false;
    std::int32_t bar = 1;
    std::int32_t beat = 3;
    std::int64_t displayTicks = 0;
    std::int32_t ticksPerBeat = 960000;
    std::int32_t frameRate = 2;
    std::int32_t timeCodeOffset = 12;
    // The calls of the two queries, from any thread.
    mutable std::atomic<int> loopCalls{0};
    mutable std::atomic<int> tickRateCalls{0};
};

class CAaxMIDINode final : public AAX_IMIDINode
{
public:
    // Room for the packets a render posts; PostMIDIPacket refuses more instead of growing the
    // vector.
    CAaxMIDINode() { posted.reserve(8192); }
    AAX_CMidiStream* GetNodeBuffer() override
    {
        // Rebuilt on each call because Add may have moved or extended the packets. The buffer
        // stays valid only until the next change to them.
        stream.mBufferSize = static_cast<std::uint32_t>(packets.size());
        stream.mBuffer = packets.empty() ? nullptr : packets.data();
        return &stream;
    }
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override
    {
        // A full node and the reject flag look alike to the poster: both return an error and keep
        // nothing.
        if (reject || packet == nullptr || posted.size() == posted.capacity())
            return AAX_ERROR_NULL_OBJECT;
        posted.push_back(*packet);
        return AAX_SUCCESS;
    }
    // Appends without sorting, so packets reach the plug-in in the order they were added, whatever
    // their times. It may allocate and belongs before a render.
    void Add(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t time)
    {
        AAX_CMidiPacket packet{};
        packet.mTimestamp = time;
        // The length is 3 for every message, including kinds that use a single data byte.
        packet.mLength = 3;
        packet.mData[0] = status;
        packet.mData[1] = data1;
        packet.mData[2] = data2;
        packets.push_back(packet);
    }

    std::vector<AAX_CMidiPacket> packets;
    std::vector<AAX_CMidiPacket> posted;
    AAX_CMidiStream stream{};
    bool reject = false;
};

// The host's automation: records gestures and requests (into room made up
// front: recording allocates nothing); when it answers, a request comes back
// at once as the host's new value.
class CAaxAutomation final : public AAX_IAutomationDelegate
{
public:
    using Record = std::pair<AAX_CParamID, double>;

    CAaxAutomation()
    {
        // The three lists of ids share one type, so they can be reserved in one loop; the two
        // lists of pairs follow separately.
        for (auto* records : {&touches, &releases, &renamed})
            records->reserve(kRoom);
        requests.reserve(kRoom);
        current.reserve(kRoom);
    }
    AAX_Result Touch(AAX_CParamID id) override { return Keep(touches, id); }
    AAX_Result Release(AAX_CParamID id) override { return Keep(releases, id); }
    AAX_Result PostSetValueRequest(AAX_CParamID id, double normalized) override
    {
        // The request is recorded before it is answered, because the answer may come back into
        // PostCurrentValue before this call returns.
        if (requests.size() < kRoom)
            requests.emplace_back(id, normalized);
        // An answer needs both the flag and a target. Without them the request stays open, as when
        // a host has not replied yet.
        if (answer && parameters != nullptr)
            parameters->UpdateParameterNormalizedValue(id, normalized);
        return AAX_SUCCESS;
    }
    AAX_Result PostCurrentValue(AAX_CParamID id, double normalized) override
    {
        if (current.size() < kRoom)
            current.emplace_back(id, normalized);
        return AAX_SUCCESS;
    }
    AAX_Result ParameterNameChanged(AAX_CParamID id) override { return Keep(renamed, id); }
    // clear keeps a vector's capacity, so recording still allocates nothing afterwards. The target
    // and the answer flag stay as they are.
    void Clear()
    {
        for (auto* records : {&touches, &releases, &renamed})
            records->clear();
        requests.clear();
        current.clear();
    }

    // 65536 entries for each list. Later ones are dropped while the calls still report success, so
    // counts stop rising there.
    static constexpr std::size_t kRoom = 1 << 16;
    AAX_CEffectParameters* parameters = nullptr;
    bool answer = false;
    // The ids are kept as the pointers they came as, without a copy of the text, so the strings
    // must still exist when a test reads them.
    std::vector<AAX_CParamID> touches;
    std::vector<AAX_CParamID> releases;
    std::vector<Record> requests;
    std::vector<Record> current;
    std::vector<AAX_CParamID> renamed;

private:
    // Shared by the three calls that carry nothing but an id.
    static AAX_Result Keep(std::vector<AAX_CParamID>& records, AAX_CParamID id)
    {
        if (records.size() < kRoom)
            records.push_back(id);
        return AAX_SUCCESS;
    }
};

// One instance's render context over buffers the test owns.
struct CAaxRenderContext
{
    CAaxRenderContext(CAaxController& controller, std::int32_t inputs, std::int32_t outputs, std::int32_t frames)
        : input(static_cast<std::size_t>(inputs), std::vector<float>(static_cast<std::size_t>(frames), 0.0F)),
          output(static_cast<std::size_t>(outputs), std::vector<float>(static_cast<std::size_t>(frames), 0.0F)),
          length(frames)
    {
        // The sample vectors already have their final size, so these pointers hold as long as no
        // channel is resized.
        for (auto& channel : input)
            inputPointers.push_back(channel.data());
        for (auto& channel : output)
            outputPointers.push_back(channel.data());
        // Set even before anything is posted; the slot then reads as 0.0.
        context.bypassPacket = reinterpret_cast<const float*>(controller.packets[AAX_SPlayerRenderFields::kBypass]);
        // Null when no instance packet was posted by the time of construction. A later post does
        // not change this pointer, so the context has to be built after it. The slot holds a
        // pointer value, which the process procedure reads through this address.
        context.instancePacket =
            controller.posted[AAX_SPlayerRenderFields::kInstance]
                ? reinterpret_cast<void* const*>(controller.packets[AAX_SPlayerRenderFields::kInstance])
                : nullptr;
        // Taken after the loops, since push_back may move the pointer arrays while they grow.
        context.inputs = inputPointers.data();
        context.outputs = outputPointers.data();
        // The context points at members of this very object, so a copy of the struct would still
        // refer to the original's length, side chain and buffers.
        context.bufferLength = &length;
        context.sideChainIndex = &sideChain;
    }
    // One call of the process procedure with this context alone.
    void Render(AAX_CProcessProc process, std::int32_t n)
    {
        // n must not exceed the frames given to the constructor: the buffers keep that size, and
        // only the length reported to the procedure changes.
        length = n;
        AAX_SPlayerRenderContext* contexts[] = {&context};
        // The procedure takes a begin and an end pointer over the list of contexts, here a range
        // of one.
        process(contexts, contexts + 1);
    }

    std::vector<std::vector<float>> input;
    std::vector<std::vector<float>> output;
    std::int32_t length;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    // The value the context's side-chain index points at; a test changes it before Render to name
    // another channel.
    std::int32_t sideChain = 0;
    AAX_SPlayerRenderContext context{};
};

// A chunk record as a host holds it: exactly the bytes it allocated, so
// AddressSanitizer sees any access past them.
struct CAaxChunkRecord
{
    // The storage starts zeroed. A size of 0 still allocates one byte, while bytes keeps the 0
    // that was asked for.
    explicit CAaxChunkRecord(std::size_t size)
        : storage(new char[size > 0 ? size : 1]()), bytes(static_cast<std::int32_t>(size))
    {
    }
    // Views the raw bytes as a chunk, so the record must be at least as large as the header before
    // its fields are touched.
    AAX_SPlugInChunk* Chunk() { return reinterpret_cast<AAX_SPlugInChunk*>(storage.get()); }
    const char* Data() { return Chunk()->fData; }

    std::unique_ptr<char[]> storage;
    std::int32_t bytes = 0;
};

} // namespace AaxTesting
