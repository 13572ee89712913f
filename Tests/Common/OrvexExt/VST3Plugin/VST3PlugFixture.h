/*
 * Builds a player component in a test and plays the host around it. A test calls MakePlug, then
 * Activate, fills a CHostBlock with samples, points and notes, and passes Block(n) to the plug's
 * process. Edits reach the CRecordingHandler once the test has set it on the controller, and MIDI
 * input gathers in the filter's received list. The component takes the filter over, so the filter
 * pointer ends with ReleasePlug, which TearDown runs too. A block has to fit both the CHostBlock
 * and the size given to Activate.
 */
#pragma once

// A CVST3Plug over the offline driver's test filter (the bypass, two script
// parameters and one output), with manual timers and a recording component
// handler, and the host-side records a block needs.
#include "Common/OrvexExt/VST3Plugin/CVST3Controller.h"
#include "Common/OrvexExt/VST3Plugin/CVST3Plug.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginTestFolders.h"
#include "Platform/PluginFormats/Vst3EventList.h"
#include "Platform/PluginFormats/Vst3FObject.h"
#include "Platform/PluginFormats/Vst3ParameterChanges.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OrvexTest::VST3Plugin
{

namespace Vst = Steinberg::Vst;
using OrvexExt::VST3Plugin::CVST3Controller;
using OrvexExt::VST3Plugin::CVST3Plug;

// A host's 128-character text (ASCII) as a string.
inline std::string Text128(const Steinberg::char16* text)
{
    std::string out;
    // A text that fills all 128 characters has no terminator, so the count has to end the loop as
    // well.
    for (std::size_t i = 0; i < 128 && text[i] != 0; ++i)
        out += static_cast<char>(text[i]);
    return out;
}

// A host's component handler that records every call with its thread.
class CRecordingHandler : public Steinberg::FObject,
                          public Vst::IComponentHandler,
                          public Vst::IComponentHandler2
{
public:
    // A field the call does not carry holds 0, which is also a valid ID, so tell calls apart by
    // name. restart and dirty put their flags or state into value; a double holds an int32
    // exactly.
    struct Call
    {
        std::string name;
        Vst::ParamID id;
        double value;
        std::thread::id thread;
    };

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return Steinberg::kInvalidArgument;
        // Each interface base has its own address within the object, so the cast has to pick the
        // base that was asked for.
        if (Vst::IComponentHandler::iid.equals(iid))
            return Steinberg::ReturnInterface(static_cast<Vst::IComponentHandler*>(this), obj);
        if (Vst::IComponentHandler2::iid.equals(iid))
            return Steinberg::ReturnInterface(static_cast<Vst::IComponentHandler2*>(this), obj);
        return FObject::queryInterface(iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return FObject::release(); }

    Steinberg::tresult PLUGIN_API beginEdit(Vst::ParamID id) override { return Record("begin", id, 0.0); }
    Steinberg::tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        return Record("perform", id, value);
    }
    Steinberg::tresult PLUGIN_API endEdit(Vst::ParamID id) override { return Record("end", id, 0.0); }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        return Record("restart", 0, flags);
    }
    Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override { return Record("dirty", 0, state); }
    // This request and the two group calls are refused without a record, so they do not show up in
    // Calls or Names.
    Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API startGroupEdit() override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API finishGroupEdit() override { return Steinberg::kNotImplemented; }

    // Returns a copy made under the lock, so a test can walk it while another thread still
    // reports.
    std::vector<Call> Calls()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        // Calls takes the lock itself and std::mutex is not recursive, so Names must not hold it
        // here.
        for (const Call& call : Calls())
            names.push_back(call.name);
        return names;
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

private:
    Steinberg::tresult Record(const char* name, Vst::ParamID id, double value)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(Call{name, id, value, std::this_thread::get_id()});
        return Steinberg::kResultOk;
    }

    std::mutex m_mutex;
    std::vector<Call> m_calls;
};

// Stereo host buffers for blocks of up to a size, and the block record over
// them.
struct CHostBlock
{
    // Wires the record from the inside out: samples, channel pointers, buses, then data. All of it
    // points into this object, so a copied or moved CHostBlock would still refer to the buses and
    // lists of the first one. Resizing in or out later would leave the pointers stale.
    explicit CHostBlock(std::int32_t maxSamples, std::int32_t inputChannels = 2, std::int32_t outputChannels = 2)
        : in(static_cast<std::size_t>(inputChannels), std::vector<float>(static_cast<std::size_t>(maxSamples))),
          out(static_cast<std::size_t>(outputChannels), std::vector<float>(static_cast<std::size_t>(maxSamples)))
    {
        for (auto& channel : in)
            inPointers.push_back(channel.data());
        for (auto& channel : out)
            outPointers.push_back(channel.data());
        inputBus.numChannels = inputChannels;
        inputBus.channelBuffers32 = inPointers.data();
        outputBus.numChannels = outputChannels;
        outputBus.channelBuffers32 = outPointers.data();
        data.symbolicSampleSize = Vst::kSample32;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &changes;
        data.inputEvents = &events;
        data.outputEvents = &outputEvents;
    }

    // A sine on every input channel, offset per channel so channels differ.
    void FillSine(std::int32_t samples, double phase = 0.0)
    {
        // phase counts in samples, so passing the number already played continues the wave in the
        // next block. Channel c is shifted by c radians: at k = 0 and phase 0, channel 0 holds 0
        // and channel 1 holds 0.5 * sin(1), about 0.42.
        for (std::size_t c = 0; c < in.size(); ++c)
            for (std::int32_t k = 0; k < samples; ++k)
                in[c][static_cast<std::size_t>(k)] =
                    static_cast<float>(0.5 * std::sin(0.03 * (k + phase) + static_cast<double>(c)));
    }

    // value is normalised, from 0 to 1, and offset counts samples from the start of the block. A
    // null queue fails the test and returns before it is used.
    void AddPoint(Vst::ParamID id, std::int32_t offset, double value)
    {
        std::int32_t index = 0;
        Vst::IParamValueQueue* queue = changes.addParameterData(id, index);
        ASSERT_NE(queue, nullptr);
        queue->addPoint(offset, value, index);
    }

    void AddNoteOn(std::int32_t offset, std::int16_t pitch, float velocity = 0.8F, std::int16_t channel = 0)
    {
        Vst::Event event{};
        event.sampleOffset = offset;
        event.type = Vst::Event::kNoteOnEvent;
        event.noteOn.channel = channel;
        event.noteOn.pitch = pitch;
        event.noteOn.velocity = velocity;
        // In VST3, -1 marks a note without an ID of its own.
        event.noteOn.noteId = -1;
        events.addEvent(event);
    }

    // Sets the length alone. samples must not exceed the constructor's maxSamples, as the buffers
    // do not grow.
    Vst::ProcessData& Block(std::int32_t samples)
    {
        data.numSamples = samples;
        return data;
    }

    // Call it between blocks, or the points and notes of the last one are played again. The sample
    // buffers stay as they are.
    void ClearLists()
    {
        changes.clearQueue();
        events.clear();
        outputEvents.clear();
    }

    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    std::vector<float*> inPointers;
    std::vector<float*> outPointers;
    Vst::AudioBusBuffers inputBus{};
    Vst::AudioBusBuffers outputBus{};
    Vst::ParameterChanges changes{64, 64};
    Vst::EventList events{256};
    Vst::EventList outputEvents{256};
    Vst::ProcessData data{};
};

// The test filter that also keeps the MIDI input of every block it runs
// (room for 256 events, so recording never allocates).
class CMIDIRecordingFilter : public OrvexTest::Audio::CPluginTestFilter
{
public:
    explicit CMIDIRecordingFilter(const Shape& shape) : CPluginTestFilter(shape) { received.reserve(256); }

    std::vector<Orvex::Audio::MIDI::CMIDIEvent> received;

protected:
    void DoProcess(const Orvex::Audio::DSP::FilterProcessData& data) override
    {
        CPluginTestFilter::DoProcess(data);
        if (data.midiInput == nullptr)
            return;
        // Events gather over blocks until the reserved capacity is full, and later ones are
        // dropped, since growing the vector would allocate during processing.
        for (std::int32_t i = 0; i < data.midiInput->GetCount() && received.size() < received.capacity(); ++i)
            received.emplace_back(*data.midiInput->GetAt(i));
    }
};

class VST3PlugTest : public ::testing::Test, public OrvexTest::Audio::CPluginTestFolders
{
protected:
    using Shape = OrvexTest::Audio::CPluginTestFilter::Shape;

    // A new component over a test filter of the shape (the controller comes
    // with it); the test filter stays reachable in `filter`.
    CVST3Plug& MakePlug(const Shape& shape = DefaultShape(), bool initialize = true)
    {
        // The old plug goes first, as it was handed the settings that the next line replaces.
        ReleasePlug();
        settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
        filter = new CMIDIRecordingFilter(shape);
        return MakePlugOver(filter, initialize);
    }

    // A new component over a filter of the test's own (taken over), with a
    // GUI (taken over too) when given.
    CVST3Plug& MakePlugOver(Orvex::Audio::DSP::IFilter* own, bool initialize = true,
                            Orvex::Audio::Plugin::IPluginGUI* gui = nullptr)
    {
        // Settings from an earlier call stay in use. plug is overwritten below without a release,
        // so an existing one has to go through ReleasePlug before this call.
        if (settings == nullptr)
            settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = own;
        definition.gui = gui;
        plug = new CVST3Plug(definition, *settings, &timers);
        if (initialize)
            plug->initialize(nullptr);
        return *plug;
    }

    static Shape DefaultShape()
    {
        Shape shape;
        shape.params = 2;
        shape.strings = 0;
        shape.outputParams = 1;
        shape.privateOutputs = 0;
        shape.outputStrings = 0;
        return shape;
    }

    CVST3Controller& Controller() { return plug->GetController(); }

    // The host's usual set-up: stereo buses active, 48 kHz, the block size,
    // active and processing.
    void Activate(std::int32_t maxBlock = 512, double rate = 48000.0)
    {
        plug->activateBus(Vst::kAudio, Vst::kInput, 0, 1);
        plug->activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, maxBlock, rate};
        // A failed ASSERT_EQ returns from Activate alone: the plug stays inactive, but the test
        // body runs on.
        ASSERT_EQ(Steinberg::kResultOk, plug->setupProcessing(setup));
        plug->setActive(1);
        plug->setProcessing(1);
    }

    // May be called with no plug. filter is cleared too, because it would dangle once the
    // component that took it over is gone.
    void ReleasePlug()
    {
        if (plug != nullptr)
            plug->release();
        plug = nullptr;
        filter = nullptr;
    }

    void TearDown() override
    {
        // The plug goes before the handler, so a controller that was given the handler can still
        // reach it while shutting down.
        ReleasePlug();
        if (handler != nullptr)
            handler->release();
        handler = nullptr;
    }

    // Made on first use. It hears nothing until the test passes it to the controller's
    // setComponentHandler.
    CRecordingHandler& Handler()
    {
        if (handler == nullptr)
            handler = new CRecordingHandler;
        return *handler;
    }

    // The plug is given the address of timers and a reference to the settings, so both have to
    // outlive it; TearDown releases it before the members are destroyed.
    OrvexTest::CManualTimerProvider timers;
    std::unique_ptr<OrvexTest::Audio::CDriverSettings> settings;
    CMIDIRecordingFilter* filter = nullptr;
    CVST3Plug* plug = nullptr;
    CRecordingHandler* handler = nullptr;
};

} // namespace OrvexTest::VST3Plugin
