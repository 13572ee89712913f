#pragma once

namespace AngelScript
{
class CScriptDictionary;
}

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::AppEngineAngelScript
{

// A model object's value form (its value serialiser or deserialiser) written
// into or read from a script dictionary, under the empty name. False when the
// object has no such member or no script context is active.
bool SaveValueForm(const Runtime::IDynamicObject& object, AngelScript::CScriptDictionary& dictionary);
bool LoadValueForm(Runtime::IDynamicObject& object, const AngelScript::CScriptDictionary& dictionary);
// Copies the source's value form into the target through a memory data
// object; false when either side lacks it.
bool CopyValueForm(const Runtime::IDynamicObject& source, Runtime::IDynamicObject& target);

} // namespace Orvex::AppEngineAngelScript
