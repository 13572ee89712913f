#pragma once

namespace Orvex::Core
{
class ICommand;
class IMessageLog;
} // namespace Orvex::Core

namespace Orvex::AppEngine
{

// What the markup parser gives a model's script engine while it reads a skin:
// script sections, required script namespaces and script snippets that run as
// commands once built. Model thread only.
class IScriptLoader
{
public:
    virtual bool AddSectionFromFile(const char* path, Core::IMessageLog* log) = 0;
    virtual bool AddSectionFromMemory(const char* sectionName, const char* text, Core::IMessageLog* log,
                                      int lineOffset) = 0;
    virtual bool RequireNamespace(const char* name) = 0;
    // Queues a snippet; `thisText`, when not empty, replaces every whole word
    // "this" in it. The command (owned by the engine) runs the snippet once
    // Build has compiled it and does nothing until then, or when it failed.
    virtual Core::ICommand* AddScriptFunction(const char* snippet, const char* thisText, const char* sectionName,
                                              int line) = 0;
    // Builds the sections once, then compiles the queued snippets; false
    // when anything failed (the reasons are in the log).
    virtual bool Build(Core::IMessageLog* log) = 0;
    virtual ~IScriptLoader() = default;
};

} // namespace Orvex::AppEngine
