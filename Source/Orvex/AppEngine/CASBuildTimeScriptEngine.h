#pragma once

#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/AppEngine/IBuildTimeScriptEngine.h"

namespace Orvex::AppEngine
{

// The build-time script engine of the markup parser over the framework's
// AngelScript wrapper: sections and builds go to the wrapper's module, and an
// expression is evaluated in that module and turned into text the way the
// script's string concatenation does (numbers in the classic locale).
// Called on the parsing thread only.
class CASBuildTimeScriptEngine : public IBuildTimeScriptEngine
{
public:
    bool Initialize(Core::IMessageLog* log) override;
    bool AddSectionFromFile(const char* path, Core::IMessageLog* log) override;
    bool Build(Core::IMessageLog* log) override;
    bool EvaluateToString(const char* expression, char** result, Core::IMessageLog* log) override;
    void Release() override;

private:
    AngelScriptEngine::CASEngine m_engine;
};

} // namespace Orvex::AppEngine
