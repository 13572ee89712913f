#pragma once

namespace Orvex::AppEngine
{

class IAppScriptEngine;

// Makes the script engine of a skin model.
class IAppScriptEngineFactory
{
public:
    // A new engine that the caller deletes, or null when it cannot start.
    virtual IAppScriptEngine* CreateScriptEngine() = 0;
    virtual ~IAppScriptEngineFactory() = default;
};

} // namespace Orvex::AppEngine
