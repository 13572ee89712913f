#pragma once

#include "Platform/AngelScriptJIT/JITTestEngine.h"

#include <angelscript/scriptarray.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace OrvexTest
{

// Runs the scripting filter's example scripts the way the filter calls them
// (initialize, updateInputParameters, reset, processBlock on a BlockData or
// processSample per frame), with just the part of the filter's script API
// that they use, on a bare engine with or without the JIT. The filter itself
// is a library above the JIT's, so its tests cannot drive it from here.
class ExampleScriptHost
{
public:
    // The script's MIDI types, with the members and methods of the filter's
    // that the examples use.
    struct MidiEvent
    {
        AngelScript::asBYTE byte0 = 0;
        AngelScript::asBYTE byte1 = 0;
        AngelScript::asBYTE byte2 = 0;
        AngelScript::asBYTE byte3 = 0;
        double timeStamp = 0.0;
    };
    struct MidiQueue
    {
        std::vector<MidiEvent> events;
    };

    // What the script sees as its block: the same member names and types
    // as the filter's BlockData.
    struct BlockData
    {
        AngelScript::CScriptArray* samples = nullptr;
        AngelScript::asUINT samplesToProcess = 0;
        const MidiQueue* inputMidiEvents = nullptr;
        AngelScript::CScriptArray* beginParamValues = nullptr;
    };

    // The notes the comparisons play on block `index`: a note starts every
    // eighth block at a varying frame, pitch and velocity, and ends five
    // blocks later, so blocks hold starts, ends, both or nothing.
    static std::vector<MidiEvent> NotesFor(int index)
    {
        std::vector<MidiEvent> notes;
        const int start = index - index % 8;
        const auto note = static_cast<AngelScript::asBYTE>(36 + start * 7 % 48);
        if (index % 8 == 5)
            notes.push_back({0x80, note, 0, 0, static_cast<double>(index % 61)});
        if (index % 8 == 0)
            notes.push_back({0x90, note, static_cast<AngelScript::asBYTE>(1 + index * 13 % 127), 0,
                             static_cast<double>(index * 5 % 64)});
        return notes;
    }

    ExampleScriptHost(bool withJIT, const std::string& scriptFile, AngelScript::asUINT channels,
                      AngelScript::asUINT blockSize, double parameter)
        : m_engine(withJIT), m_channels(channels), m_blockSize(blockSize)
    {
        AngelScript::asIScriptEngine* engine = m_engine.Engine();
        engine->RegisterGlobalProperty("const double sampleRate", &m_sampleRate);
        engine->RegisterGlobalProperty("const uint audioInputsCount", &m_channels);
        engine->RegisterGlobalProperty("const uint audioOutputsCount", &m_channels);
        engine->RegisterObjectType("MidiEvent", 0, AngelScript::asOBJ_REF | AngelScript::asOBJ_NOCOUNT);
        engine->RegisterObjectProperty("MidiEvent", "uint8 byte0", asOFFSET(MidiEvent, byte0));
        engine->RegisterObjectProperty("MidiEvent", "uint8 byte1", asOFFSET(MidiEvent, byte1));
        engine->RegisterObjectProperty("MidiEvent", "uint8 byte2", asOFFSET(MidiEvent, byte2));
        engine->RegisterObjectProperty("MidiEvent", "uint8 byte3", asOFFSET(MidiEvent, byte3));
        engine->RegisterObjectProperty("MidiEvent", "double timeStamp", asOFFSET(MidiEvent, timeStamp));
        engine->RegisterObjectType("MidiQueue", 0, AngelScript::asOBJ_REF | AngelScript::asOBJ_NOCOUNT);
        engine->RegisterObjectMethod("MidiQueue", "uint get_length() const property",
                                     AngelScript::asFunctionPtr(QueueLength), AngelScript::asCALL_CDECL_OBJLAST);
        engine->RegisterObjectMethod("MidiQueue", "const MidiEvent &opIndex(uint) const",
                                     AngelScript::asFunctionPtr(QueueAt), AngelScript::asCALL_CDECL_OBJLAST);
        engine->RegisterObjectType("BlockData", 0, AngelScript::asOBJ_REF | AngelScript::asOBJ_NOCOUNT);
        engine->RegisterObjectProperty("BlockData", "array< array<double> >@ samples", asOFFSET(BlockData, samples));
        engine->RegisterObjectProperty("BlockData", "uint samplesToProcess", asOFFSET(BlockData, samplesToProcess));
        engine->RegisterObjectProperty("BlockData", "const MidiQueue@ inputMidiEvents",
                                       asOFFSET(BlockData, inputMidiEvents));
        engine->RegisterObjectProperty("BlockData", "const array<double>@ beginParamValues",
                                       asOFFSET(BlockData, beginParamValues));
        m_built = m_engine.Build(ReadWithIncludes(scriptFile));
        if (!m_built)
            return;
        AngelScript::asIScriptModule* module = m_engine.Module();
        m_processBlock = module->GetFunctionByDecl("void processBlock(BlockData&)");
        m_processSample = module->GetFunctionByDecl("void processSample(array<double>&)");

        m_block.samples =
            AngelScript::CScriptArray::Create(engine->GetTypeInfoByDecl("array<array<double>>"), channels);
        for (AngelScript::asUINT c = 0; c < channels; ++c)
            static_cast<AngelScript::CScriptArray*>(m_block.samples->At(c))->Resize(blockSize);
        m_block.beginParamValues =
            AngelScript::CScriptArray::Create(engine->GetTypeInfoByDecl("array<double>"), 1, &parameter);
        m_frame = AngelScript::CScriptArray::Create(engine->GetTypeInfoByDecl("array<double>"), channels);
        m_block.samplesToProcess = blockSize;
        // Room for every block's notes, so blocks allocate nothing.
        m_midi.events.reserve(16);
        m_block.inputMidiEvents = &m_midi;

        const int parameters = module->GetGlobalVarIndexByName("inputParameters");
        if (parameters >= 0)
            *static_cast<double*>(static_cast<AngelScript::CScriptArray*>(
                                      module->GetAddressOfGlobalVar(static_cast<AngelScript::asUINT>(parameters)))
                                      ->At(0)) = parameter;
        Call("void initialize()");
        Call("void updateInputParameters()");
        Call("void reset()");
    }
    ExampleScriptHost(const ExampleScriptHost&) = delete;
    ExampleScriptHost& operator=(const ExampleScriptHost&) = delete;
    ~ExampleScriptHost()
    {
        if (m_block.samples != nullptr)
        {
            m_block.samples->Release();
            m_block.beginParamValues->Release();
            m_frame->Release();
        }
    }

    bool Built() const { return m_built; }
    JITTestEngine& Engine() { return m_engine; }

    // Fills the block and its MIDI input, runs the script on it and reads
    // it back; true when the script ran to its end. A per-sample script
    // gets no events, as in the filter.
    bool Process(std::vector<std::vector<double>>& io, const std::vector<MidiEvent>& events = {})
    {
        AngelScript::asIScriptContext* context = m_engine.Context();
        if (m_processBlock != nullptr)
        {
            m_midi.events.assign(events.begin(), events.end());
            for (AngelScript::asUINT c = 0; c < m_channels; ++c)
                for (AngelScript::asUINT i = 0; i < m_blockSize; ++i)
                    *Sample(c, i) = io[c][i];
            m_block.samplesToProcess = m_blockSize;
            if (context->Prepare(m_processBlock) < 0 || context->SetArgAddress(0, &m_block) < 0 ||
                context->Execute() != AngelScript::asEXECUTION_FINISHED)
                return false;
            for (AngelScript::asUINT c = 0; c < m_channels; ++c)
                for (AngelScript::asUINT i = 0; i < m_blockSize; ++i)
                    io[c][i] = *Sample(c, i);
            return true;
        }
        if (m_processSample == nullptr || context->Prepare(m_processSample) < 0)
            return false;
        for (AngelScript::asUINT i = 0; i < m_blockSize; ++i)
        {
            for (AngelScript::asUINT c = 0; c < m_channels; ++c)
                *static_cast<double*>(m_frame->At(c)) = io[c][i];
            context->SetArgAddress(0, m_frame);
            if (context->Execute() != AngelScript::asEXECUTION_FINISHED)
                return false;
            for (AngelScript::asUINT c = 0; c < m_channels; ++c)
                io[c][i] = *static_cast<double*>(m_frame->At(c));
            // Prepared once; each frame only re-executes.
            context->Prepare(m_processSample);
        }
        return true;
    }

    // Runs the script once on what the block holds (a block, or every frame
    // of it), without copying samples in or out.
    bool Run()
    {
        AngelScript::asIScriptContext* context = m_engine.Context();
        if (m_processBlock != nullptr)
            return context->Prepare(m_processBlock) >= 0 && context->SetArgAddress(0, &m_block) >= 0 &&
                   context->Execute() == AngelScript::asEXECUTION_FINISHED;
        if (m_processSample == nullptr || context->Prepare(m_processSample) < 0)
            return false;
        for (AngelScript::asUINT i = 0; i < m_blockSize; ++i)
        {
            context->SetArgAddress(0, m_frame);
            if (context->Execute() != AngelScript::asEXECUTION_FINISHED)
                return false;
            context->Prepare(m_processSample);
        }
        return true;
    }

    double* Sample(AngelScript::asUINT channel, AngelScript::asUINT index)
    {
        auto* samples = static_cast<AngelScript::CScriptArray*>(m_block.samples->At(channel));
        return static_cast<double*>(samples->At(index));
    }

    // The examples include their shared part by a relative path.
    static std::string ReadWithIncludes(const std::string& path)
    {
        const std::string folder = path.substr(0, path.find_last_of('/') + 1);
        std::ifstream file(path);
        std::string text;
        std::string line;
        while (std::getline(file, line))
        {
            const std::string directive = "#include \"";
            if (line.rfind(directive, 0) == 0)
                text += ReadWithIncludes(folder + line.substr(directive.size(), line.size() - directive.size() - 1));
            else
                text += line;
            text += "\n";
        }
        return text;
    }

private:
    static AngelScript::asUINT QueueLength(const MidiQueue* self)
    {
        return static_cast<AngelScript::asUINT>(self->events.size());
    }

    static const MidiEvent* QueueAt(AngelScript::asUINT index, const MidiQueue* self)
    {
        if (index < self->events.size())
            return &self->events[index];
        if (AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext())
            context->SetException("Index out of bounds");
        return nullptr;
    }

    void Call(const char* declaration)
    {
        AngelScript::asIScriptFunction* function = m_engine.Module()->GetFunctionByDecl(declaration);
        if (function != nullptr && m_engine.Context()->Prepare(function) >= 0)
            m_engine.Context()->Execute();
    }

    JITTestEngine m_engine;
    double m_sampleRate = 48000.0;
    AngelScript::asUINT m_channels;
    AngelScript::asUINT m_blockSize;
    bool m_built = false;
    BlockData m_block;
    MidiQueue m_midi;
    AngelScript::CScriptArray* m_frame = nullptr;
    AngelScript::asIScriptFunction* m_processBlock = nullptr;
    AngelScript::asIScriptFunction* m_processSample = nullptr;
};

} // namespace OrvexTest
