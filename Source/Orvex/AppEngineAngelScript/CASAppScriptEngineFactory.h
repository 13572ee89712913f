#pragma once

#include "Orvex/AppEngine/SkinModel/IAppScriptEngineFactory.h"

namespace Orvex::AppEngineAngelScript
{

// Makes started application script engines with the "Ov::GUI" API.
class CASAppScriptEngineFactory : public AppEngine::IAppScriptEngineFactory
{
public:
    AppEngine::IAppScriptEngine* CreateScriptEngine() override;
};

} // namespace Orvex::AppEngineAngelScript
