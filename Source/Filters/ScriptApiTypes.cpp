/*
 * Binds the native event, queue, transport and block records to AngelScript, so that scripts work
 * directly on the host's memory. Each script method has a native function and a generic twin that
 * unpacks the call and forwards to the same logic; the Register functions pass both to the engine
 * helpers. MidiEvent is reference counted and scripts can create it, whereas the other types are
 * uncounted and have no factory, so the host must keep those objects alive while scripts use them.
 * Types must be registered before any declaration that names them.
 */
#include "Filters/ScriptApiTypes.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/AngelScriptEngine/CallingConvention.h"
#include "Orvex/Audio/DSP/ITransportInfo.h"

#include <new>

namespace PluginsFilters::ScriptApi
{

namespace
{

using namespace AngelScript;
using Orvex::AngelScriptEngine::RegisterBehaviour;
using Orvex::AngelScriptEngine::RegisterMethod;
using Orvex::Audio::DSP::ITransportInfo;

// MidiEvent ------------------------------------------------------------------

MidiEvent* NewEvent()
{
    // The nothrow form reports lack of memory as null instead of throwing through the script
    // engine. The initial count of 1 is the reference the script receives, so no AddRef follows.
    return new (std::nothrow) MidiEvent();
}

// Copies the fields one by one so that the new event keeps its own count of 1, even when the
// source is held by three handles.
MidiEvent* CopyEvent(const MidiEvent& other)
{
    MidiEvent* event = NewEvent();
    if (event != nullptr)
    {
        event->byte0 = other.byte0;
        event->byte1 = other.byte1;
        event->byte2 = other.byte2;
        event->byte3 = other.byte3;
        event->timeStamp = other.timeStamp;
    }
    return event;
}

// The increment is not atomic, so handles to one event belong on one thread.
void AddRef(MidiEvent* event)
{
    ++event->refCount;
}

// Frees an event made by a factory when its last handle goes. An event stored in a queue starts at
// 1 with no handle behind it, so an AddRef and Release pair takes it 1, 2, 1 and does not reach
// the delete, which must not run on a vector element.
void Release(MidiEvent* event)
{
    if (--event->refCount == 0)
        delete event;
}

// Leaves the target's reference count alone, since the handles to it are unchanged by the new
// contents. The object comes last in the parameter list to match asCALL_CDECL_OBJLAST.
MidiEvent& AssignEvent(const MidiEvent& other, MidiEvent* self)
{
    self->byte0 = other.byte0;
    self->byte1 = other.byte1;
    self->byte2 = other.byte2;
    self->byte3 = other.byte3;
    self->timeStamp = other.timeStamp;
    return *self;
}

// Stores the pointer straight into the return slot, which passes the count of 1 from NewEvent on
// to the script.
void NewEventGeneric(asIScriptGeneric* generic)
{
    *static_cast<MidiEvent**>(generic->GetAddressOfReturnLocation()) = NewEvent();
}

void CopyEventGeneric(asIScriptGeneric* generic)
{
    *static_cast<MidiEvent**>(generic->GetAddressOfReturnLocation()) =
        CopyEvent(*static_cast<const MidiEvent*>(generic->GetArgAddress(0)));
}

void AddRefGeneric(asIScriptGeneric* generic)
{
    AddRef(static_cast<MidiEvent*>(generic->GetObject()));
}

void ReleaseGeneric(asIScriptGeneric* generic)
{
    Release(static_cast<MidiEvent*>(generic->GetObject()));
}

// The script declaration returns a reference, so the generic form returns the object's address.
void AssignEventGeneric(asIScriptGeneric* generic)
{
    MidiEvent& self = AssignEvent(*static_cast<const MidiEvent*>(generic->GetArgAddress(0)),
                                  static_cast<MidiEvent*>(generic->GetObject()));
    generic->SetReturnAddress(&self);
}

// MidiQueue ------------------------------------------------------------------

MidiQueue& AssignQueue(const MidiQueue& other, MidiQueue* self)
{
    self->Assign(other);
    return *self;
}

std::uint32_t QueueLength(const MidiQueue* self)
{
    return self->GetLength();
}

void SetQueueLength(std::uint32_t length, MidiQueue* self)
{
    self->SetLength(length);
}

// Serves both the const and the mutable index operator. With four events, index 3 gives the last
// one and index 4 raises a script exception; the null returned then is not meant to be used.
// Outside a running script there is no active context and the caller just gets null.
MidiEvent* QueueAt(std::uint32_t index, MidiQueue* self)
{
    MidiEvent* event = self->At(index);
    if (event == nullptr)
    {
        if (asIScriptContext* context = asGetActiveContext())
            context->SetException("Index out of bounds");
    }
    return event;
}

void QueuePush(const MidiEvent& event, MidiQueue* self)
{
    self->Push(event);
}

void AssignQueueGeneric(asIScriptGeneric* generic)
{
    MidiQueue& self = AssignQueue(*static_cast<const MidiQueue*>(generic->GetArgAddress(0)),
                                  static_cast<MidiQueue*>(generic->GetObject()));
    generic->SetReturnAddress(&self);
}

void QueueLengthGeneric(asIScriptGeneric* generic)
{
    generic->SetReturnDWord(QueueLength(static_cast<MidiQueue*>(generic->GetObject())));
}

void SetQueueLengthGeneric(asIScriptGeneric* generic)
{
    SetQueueLength(generic->GetArgDWord(0), static_cast<MidiQueue*>(generic->GetObject()));
}

void QueueAtGeneric(asIScriptGeneric* generic)
{
    generic->SetReturnAddress(QueueAt(generic->GetArgDWord(0), static_cast<MidiQueue*>(generic->GetObject())));
}

void QueuePushGeneric(asIScriptGeneric* generic)
{
    QueuePush(*static_cast<const MidiEvent*>(generic->GetArgAddress(0)), static_cast<MidiQueue*>(generic->GetObject()));
}

// TransportInfo --------------------------------------------------------------

template <typename T, T (ITransportInfo::*Getter)() const>
T Get(const ITransportInfo* self)
{
    // The getter is a template argument, not a run-time value, so each instantiation is a separate
    // plain function whose address can be registered.
    return (self->*Getter)();
}

// Writes the value with its exact type, so one template covers bool, int64 and double without
// choosing a return setter for each.
template <typename T, T (ITransportInfo::*Getter)() const>
void GetGeneric(asIScriptGeneric* generic)
{
    const T value = (static_cast<const ITransportInfo*>(generic->GetObject())->*Getter)();
    *static_cast<T*>(generic->GetAddressOfReturnLocation()) = value;
}

// The extra parentheses inside asFUNCTION keep the comma between the template arguments from
// splitting the macro's argument.
template <typename T, T (ITransportInfo::*Getter)() const>
void RegisterGetter(asIScriptEngine* engine, const char* declaration)
{
    RegisterMethod(engine, "TransportInfo", declaration, asFUNCTION((Get<T, Getter>)), asCALL_CDECL_OBJLAST,
                   asFUNCTION((GetGeneric<T, Getter>)));
}

// The script's uint getters read the signed interface values as unsigned.
std::uint32_t Numerator(const ITransportInfo* self)
{
    // The cast keeps ordinary values such as 4 and turns -1 into 4294967295.
    return static_cast<std::uint32_t>(self->GetTimeSignatureNumerator());
}

std::uint32_t Denominator(const ITransportInfo* self)
{
    return static_cast<std::uint32_t>(self->GetTimeSignatureDenominator());
}

void NumeratorGeneric(asIScriptGeneric* generic)
{
    generic->SetReturnDWord(Numerator(static_cast<const ITransportInfo*>(generic->GetObject())));
}

void DenominatorGeneric(asIScriptGeneric* generic)
{
    generic->SetReturnDWord(Denominator(static_cast<const ITransportInfo*>(generic->GetObject())));
}

} // namespace

// Going from 8 events to 3 and then to 5 gives zeroed events at indexes 3 and 4, not the old ones.
// Growth beyond the capacity reallocates and invalidates pointers obtained from At.
[[gnu::hot]] void MidiQueue::SetLength(std::uint32_t length)
{
    // resize value-initialises new events (zero bytes, time stamp 0) and
    // keeps the storage when shrinking.
    m_events.resize(length);
}

// The pointer refers to the vector's own storage, so it must not be kept across a call that can
// reallocate or shrink the queue.
MidiEvent* MidiQueue::At(std::uint32_t index)
{
    return index < m_events.size() ? &m_events[index] : nullptr;
}

// The local copy leaves out the source's reference count, so the stored event starts at 1. It
// allocates only when the length has reached the capacity.
void MidiQueue::Push(const MidiEvent& event)
{
    MidiEvent copy;
    copy.byte0 = event.byte0;
    copy.byte1 = event.byte1;
    copy.byte2 = event.byte2;
    copy.byte3 = event.byte3;
    copy.timeStamp = event.timeStamp;
    m_events.push_back(copy);
}

// The test for self-assignment is required: vector::assign must not be given iterators into the
// same vector. Existing storage is reused when it is large enough.
void MidiQueue::Assign(const MidiQueue& other)
{
    if (&other != this)
        m_events.assign(other.m_events.begin(), other.m_events.end());
}

// The size is 0 because scripts hold this type by reference and get instances from the two
// factories. The properties are raw offsets into the struct, so scripts read and write the fields
// without a call; the reference count is not exposed.
void RegisterMidiEvent(asIScriptEngine* engine)
{
    engine->RegisterObjectType("MidiEvent", 0, asOBJ_REF);
    RegisterBehaviour(engine, "MidiEvent", asBEHAVE_FACTORY, "MidiEvent@ f()", asFUNCTION(NewEvent), asCALL_CDECL,
                      asFUNCTION(NewEventGeneric));
    RegisterBehaviour(engine, "MidiEvent", asBEHAVE_FACTORY, "MidiEvent@ f(const MidiEvent &in)", asFUNCTION(CopyEvent),
                      asCALL_CDECL, asFUNCTION(CopyEventGeneric));
    RegisterBehaviour(engine, "MidiEvent", asBEHAVE_ADDREF, "void f()", asFUNCTION(AddRef), asCALL_CDECL_OBJLAST,
                      asFUNCTION(AddRefGeneric));
    RegisterBehaviour(engine, "MidiEvent", asBEHAVE_RELEASE, "void f()", asFUNCTION(Release), asCALL_CDECL_OBJLAST,
                      asFUNCTION(ReleaseGeneric));
    RegisterMethod(engine, "MidiEvent", "MidiEvent &opAssign(const MidiEvent& in)", asFUNCTION(AssignEvent),
                   asCALL_CDECL_OBJLAST, asFUNCTION(AssignEventGeneric));
    engine->RegisterObjectProperty("MidiEvent", "uint8 byte0", asOFFSET(MidiEvent, byte0));
    engine->RegisterObjectProperty("MidiEvent", "uint8 byte1", asOFFSET(MidiEvent, byte1));
    engine->RegisterObjectProperty("MidiEvent", "uint8 byte2", asOFFSET(MidiEvent, byte2));
    engine->RegisterObjectProperty("MidiEvent", "uint8 byte3", asOFFSET(MidiEvent, byte3));
    engine->RegisterObjectProperty("MidiEvent", "double timeStamp", asOFFSET(MidiEvent, timeStamp));
}

// Needs MidiEvent registered first, because the method declarations name it.
void RegisterMidiQueue(asIScriptEngine* engine)
{
    engine->RegisterObjectType("MidiQueue", 0, asOBJ_REF | asOBJ_NOCOUNT);
    RegisterMethod(engine, "MidiQueue", "MidiQueue &opAssign(const MidiQueue&)", asFUNCTION(AssignQueue),
                   asCALL_CDECL_OBJLAST, asFUNCTION(AssignQueueGeneric));
    RegisterMethod(engine, "MidiQueue", "uint get_length() const", asFUNCTION(QueueLength), asCALL_CDECL_OBJLAST,
                   asFUNCTION(QueueLengthGeneric));
    RegisterMethod(engine, "MidiQueue", "void set_length(uint)", asFUNCTION(SetQueueLength), asCALL_CDECL_OBJLAST,
                   asFUNCTION(SetQueueLengthGeneric));
    RegisterMethod(engine, "MidiQueue", "MidiEvent &opIndex(uint)", asFUNCTION(QueueAt), asCALL_CDECL_OBJLAST,
                   asFUNCTION(QueueAtGeneric));
    // The const overload is what a script gets through a const queue such as BlockData's
    // inputMidiEvents, and it yields a read-only event.
    RegisterMethod(engine, "MidiQueue", "const MidiEvent &opIndex(uint) const", asFUNCTION(QueueAt),
                   asCALL_CDECL_OBJLAST, asFUNCTION(QueueAtGeneric));
    RegisterMethod(engine, "MidiQueue", "void push(const MidiEvent &)", asFUNCTION(QueuePush), asCALL_CDECL_OBJLAST,
                   asFUNCTION(QueuePushGeneric));
}

void RegisterTransportInfo(asIScriptEngine* engine)
{
    engine->RegisterObjectType("TransportInfo", 0, asOBJ_REF | asOBJ_NOCOUNT);
    RegisterGetter<double, &ITransportInfo::GetTempo>(engine, "double get_bpm() const");
    RegisterMethod(engine, "TransportInfo", "uint get_timeSigTop() const", asFUNCTION(Numerator), asCALL_CDECL_OBJLAST,
                   asFUNCTION(NumeratorGeneric));
    RegisterMethod(engine, "TransportInfo", "uint get_timeSigBottom() const", asFUNCTION(Denominator),
                   asCALL_CDECL_OBJLAST, asFUNCTION(DenominatorGeneric));
    RegisterGetter<bool, &ITransportInfo::IsPlaying>(engine, "bool get_isPlaying() const");
    RegisterGetter<bool, &ITransportInfo::IsLooping>(engine, "bool get_isLooping() const");
    RegisterGetter<bool, &ITransportInfo::IsRecording>(engine, "bool get_isRecording() const");
    RegisterGetter<std::int64_t, &ITransportInfo::GetPositionInSamples>(engine, "int64 get_positionInSamples() const");
    RegisterGetter<double, &ITransportInfo::GetPositionInQuarterNotes>(engine,
                                                                       "double get_positionInQuarterNotes() const");
    RegisterGetter<double, &ITransportInfo::GetPositionInSeconds>(engine, "double get_positionInSeconds() const");
    // Like the loop bounds below, this position is in quarter notes, not in samples or seconds.
    RegisterGetter<double, &ITransportInfo::GetLastBarStartInQuarterNotes>(engine,
                                                                           "double get_currentMeasureDownBeat() const");
    RegisterGetter<double, &ITransportInfo::GetLoopStartInQuarterNotes>(engine, "double get_loopStart() const");
    RegisterGetter<double, &ITransportInfo::GetLoopEndInQuarterNotes>(engine, "double get_loopEnd() const");
}

void RegisterBlockData(asIScriptEngine* engine)
{
    RegisterTransportInfo(engine);
    engine->RegisterObjectType("BlockData", 0, asOBJ_REF | asOBJ_NOCOUNT);
    // The array type must already be registered in the engine. A script handle is stored as a
    // plain pointer, so the struct's pointer fields can be exposed directly as handle properties.
    engine->RegisterObjectProperty("BlockData", "array< array<double> >@ samples", asOFFSET(BlockData, samples));
    // This 32-bit value sits in a pointer-sized slot: with 8-byte pointers it is at offset 8 and
    // the next field at 16. asOFFSET accounts for the padding.
    engine->RegisterObjectProperty("BlockData", "uint samplesToProcess", asOFFSET(BlockData, samplesToProcess));
    engine->RegisterObjectProperty("BlockData", "const MidiQueue@ inputMidiEvents",
                                   asOFFSET(BlockData, inputMidiEvents));
    engine->RegisterObjectProperty("BlockData", "MidiQueue@\toutputMidiEvents", asOFFSET(BlockData, outputMidiEvents));
    engine->RegisterObjectProperty("BlockData", "const array<double>@ beginParamValues",
                                   asOFFSET(BlockData, beginParamValues));
    engine->RegisterObjectProperty("BlockData", "const array<double>@ endParamValues",
                                   asOFFSET(BlockData, endParamValues));
    engine->RegisterObjectProperty("BlockData", "const TransportInfo@ transport", asOFFSET(BlockData, transport));
}

} // namespace PluginsFilters::ScriptApi
