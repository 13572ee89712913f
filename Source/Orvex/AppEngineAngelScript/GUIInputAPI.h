#pragma once

namespace AngelScript
{
class asIScriptEngine;
}

namespace Orvex::AppEngineAngelScript
{

// Registers the "Ov::GUI" script API on an engine: the modifier keys in
// "Ov::Keyboard", the mouse buttons, position and the "Cursor" type with
// LoadCursor and SetCursor in "Ov::Mouse". Engines get it through
// CASEngine::RequireNamespace("Ov::GUI"), which this library provides.
void RegisterGUIInputAPI(AngelScript::asIScriptEngine* engine);

} // namespace Orvex::AppEngineAngelScript
