#include "Orvex/AppEngine/CASBuildTimeScriptEngine.h"

#include <string>

namespace Orvex::AppEngine
{

bool CASBuildTimeScriptEngine::Initialize(Core::IMessageLog* log)
{
    return m_engine.Init(log);
}

bool CASBuildTimeScriptEngine::AddSectionFromFile(const char* path, Core::IMessageLog* log)
{
    return path != nullptr && m_engine.AddSectionFromFile(path, log);
}

bool CASBuildTimeScriptEngine::Build(Core::IMessageLog* log)
{
    return m_engine.Build(log);
}

bool CASBuildTimeScriptEngine::EvaluateToString(const char* expression, char** result, Core::IMessageLog* log)
{
    if (result == nullptr)
        return false;
    *result = nullptr;
    if (expression == nullptr)
        return false;
    // Appending the value to an empty string gives numbers, booleans and texts
    // their script text; the line break keeps a trailing comment from eating
    // the closing parenthesis.
    const std::string code = std::string("return \"\" + (") + expression + "\n);";
    char* text = nullptr;
    if (!m_engine.ExecuteToText(code.c_str(), text, log))
        return false;
    *result = text;
    return true;
}

void CASBuildTimeScriptEngine::Release()
{
    m_engine.Reset();
}

} // namespace Orvex::AppEngine
