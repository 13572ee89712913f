/*
 * Makes an engine, starts it and requires the "Ov::GUI" namespace; a failed start yields null, and
 * otherwise ownership passes to the caller.
 */
#include "Orvex/AppEngineAngelScript/CASAppScriptEngineFactory.h"

#include "Orvex/AppEngineAngelScript/CASAppScriptEngine.h"

#include <memory>

namespace Orvex::AppEngineAngelScript
{

AppEngine::IAppScriptEngine* CASAppScriptEngineFactory::CreateScriptEngine()
{
    auto engine = std::make_unique<CASAppScriptEngine>();
    if (!engine->Init())
        return nullptr;
    engine->RequireNamespace("Ov::GUI");
    return engine.release();
}

} // namespace Orvex::AppEngineAngelScript
