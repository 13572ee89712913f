#pragma once

#include <cstdint>

namespace AngelScript
{
class asIScriptEngine;
}

// Registration of the proxy types on a script engine. Each registrar takes
// the type name (null: the kind's standard name) and the namespace to
// register in; a named type (a model's script object class) also gets an
// implicit cast to the standard type of its kind. A registrar first runs the
// registrar of its base type with the same name, so a type carries the
// methods of its bases and a cast to each of them. The default namespace is
// restored afterwards. True whenever an engine is given: the engine's own
// results are reported through its message callback.
namespace Orvex::AppEngineAngelScript
{

bool RegisterASObjectProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASConstParamProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASParamProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASConstStringProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASStringProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASConstCurveProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASCurveProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASConstSurfaceProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASSurfaceProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASConstPropertyProxyType(AngelScript::asIScriptEngine* engine, const char* typeName,
                                      const char* nameSpace);
bool RegisterASPropertyProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASConstGroupProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASGroupProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASActionProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
bool RegisterASEventProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
// A collection type indexed to items of the item type (none when empty).
bool RegisterASCollectionProxyType(AngelScript::asIScriptEngine* engine, const char* typeName, const char* itemTypeName,
                                   const char* nameSpace);

// The registrar of a kind code (the "Object" one for codes outside 1..15).
bool RegisterASProxyType(AngelScript::asIScriptEngine* engine, std::int32_t kind, const char* typeName,
                         const char* itemTypeName, const char* nameSpace);

} // namespace Orvex::AppEngineAngelScript
