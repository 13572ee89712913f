#pragma once

#include <angelscript.h>

namespace Orvex::AngelScriptEngine
{

// Registers "Ov::Graphics" on the engine: the drawing enumerations, value
// types, bitmaps, contexts and their companions, in the chosen calling
// convention. The engine's default namespace is put back as it was. Reached
// through CASEngine::RequireNamespace("Ov::Graphics"), which registers once.
void RegisterGraphicsAPI(AngelScript::asIScriptEngine* engine);

// Registers "OpenGL" in the global namespace: the OpenGL 1.1 type names and
// constants, and (in the native convention only) its scalar functions and
// four vector forms. Reached through CASEngine::RequireNamespace("OpenGL").
void RegisterOpenGLAPI(AngelScript::asIScriptEngine* engine);

} // namespace Orvex::AngelScriptEngine
