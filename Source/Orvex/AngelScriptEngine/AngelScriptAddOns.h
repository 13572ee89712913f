#pragma once

// The AngelScript library and the add-ons that every script engine registers,
// all in namespace AngelScript (AS_USE_NAMESPACE).
#include <angelscript.h>
#include <angelscript/datetime.h>
#include <angelscript/scriptany.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptbuilder.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scriptfile.h>
#include <angelscript/scripthandle.h>
#include <angelscript/scripthelper.h>
#include <angelscript/scriptmath.h>
#include <angelscript/scriptstdstring.h>

// Registrations that the add-on library exports but its installed headers do
// not declare: scriptfilesystem.h includes its neighbours by source-tree
// paths that do not exist under /usr/include, and the generic forms of the
// string and handle add-ons are declared nowhere.
namespace AngelScript
{
void RegisterScriptFileSystem(asIScriptEngine* engine);
void RegisterScriptFileSystem_Generic(asIScriptEngine* engine);
void RegisterStdString_Generic(asIScriptEngine* engine);
void RegisterScriptHandle_Generic(asIScriptEngine* engine);
} // namespace AngelScript
