/*
 * Moves a model object's value between its serialiser interfaces and either a script dictionary or
 * another object. Saving and loading wrap the dictionary in a stream bound to the engine of the
 * running script, then hand an attribute holder on that stream to the object. Copying needs no
 * script engine: the source writes into a temporary memory object and the target reads from it.
 */
#include "Orvex/AppEngineAngelScript/ASValueForm.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/AngelScriptEngine/CASDictionaryReadDataStream.h"
#include "Orvex/AngelScriptEngine/CASDictionaryWriteDataStream.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CReadDataStreamAttribute.h"
#include "Orvex/Serialization/CWriteDataStreamAttribute.h"
#include "Orvex/Serialization/IValueDeSerialize.h"
#include "Orvex/Serialization/IValueSerialize.h"

namespace Orvex::AppEngineAngelScript
{

namespace
{

const Serialization::IValueSerialize* WriterOf(const Runtime::IDynamicObject& object)
{
    // The cast is unchecked, so the GUID and the interface named in the cast must stay a matching
    // pair; the same holds in ReaderOf.
    return static_cast<const Serialization::IValueSerialize*>(
        object.GetObject(Runtime::GUIDs::Interface::IValueSerialize));
}

Serialization::IValueDeSerialize* ReaderOf(Runtime::IDynamicObject& object)
{
    return static_cast<Serialization::IValueDeSerialize*>(
        object.GetObject(Runtime::GUIDs::Interface::IValueDeSerialize));
}

// Null while no script is executing on the calling thread, which makes saving and loading fail
// outside a script call.
AngelScript::asIScriptEngine* ActiveEngine()
{
    AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext();
    return context != nullptr ? context->GetEngine() : nullptr;
}

} // namespace

bool SaveValueForm(const Runtime::IDynamicObject& object, AngelScript::CScriptDictionary& dictionary)
{
    const Serialization::IValueSerialize* writer = WriterOf(object);
    AngelScript::asIScriptEngine* engine = ActiveEngine();
    if (writer == nullptr || engine == nullptr)
        return false;
    AngelScriptEngine::CASDictionaryWriteDataStream stream(engine, dictionary);
    Serialization::CWriteDataStreamAttribute holder(stream, "");
    return writer->Serialize(holder);
}

bool LoadValueForm(Runtime::IDynamicObject& object, const AngelScript::CScriptDictionary& dictionary)
{
    Serialization::IValueDeSerialize* reader = ReaderOf(object);
    AngelScript::asIScriptEngine* engine = ActiveEngine();
    if (reader == nullptr || engine == nullptr)
        return false;
    // The stream only reads; it shares the dictionary type of its writer.
    AngelScriptEngine::CASDictionaryReadDataStream stream(engine,
                                                          const_cast<AngelScript::CScriptDictionary&>(dictionary));
    const Serialization::CReadDataStreamAttribute holder(stream, "");
    return reader->DeSerialize(holder);
}

// The result tells only that both sides have the needed interface; when the source fails to
// serialise, the target is left untouched and true is still returned.
bool CopyValueForm(const Runtime::IDynamicObject& source, Runtime::IDynamicObject& target)
{
    const Serialization::IValueSerialize* writer = WriterOf(source);
    Serialization::IValueDeSerialize* reader = ReaderOf(target);
    if (writer == nullptr || reader == nullptr)
        return false;
    Serialization::CMemDataObject data;
    Serialization::CWriteDataStreamAttribute out(data, "");
    if (writer->Serialize(out))
    {
        const Serialization::CReadDataStreamAttribute in(data, "");
        reader->DeSerialize(in);
    }
    return true;
}

} // namespace Orvex::AppEngineAngelScript
