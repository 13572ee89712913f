#pragma once

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine
{

// The script engine that evaluates markup scripts while a document is read:
// `script` variables and the root's `build_time_script_include`. The
// parser's owner provides it (the script engine plugs in through an adapter);
// the parser starts it at most once per parse, at the first use, and releases
// it when the parse ends. Every operation reports its own errors to the log
// it is given. Called on the parsing thread.
class IBuildTimeScriptEngine
{
public:
    // Releases any previous engine and starts a new one.
    virtual bool Initialize(Core::IMessageLog* log) = 0;
    virtual bool AddSectionFromFile(const char* path, Core::IMessageLog* log) = 0;
    virtual bool Build(Core::IMessageLog* log) = 0;
    // Evaluates the expression; on success *result is a new array (free with
    // delete[]) holding the value as text, on failure null.
    virtual bool EvaluateToString(const char* expression, char** result, Core::IMessageLog* log) = 0;
    virtual void Release() = 0;
    virtual ~IBuildTimeScriptEngine() = default;
};

} // namespace Orvex::AppEngine
