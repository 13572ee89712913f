#pragma once

#include "Orvex/AppEngineAngelScript/CASProxyBase.h"
#include "Orvex/AppEngineAngelScript/CASProxyContext.h"

#include <string>

namespace AngelScript
{
class asITypeInfo;
class CScriptArray;
class CScriptDictionary;
class CScriptHandle;
} // namespace AngelScript

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::AppEngineAngelScript
{

class CASAppScriptEngine;

// The script type "Ov::ConstGroup": an objects group's members by alias, as
// script handles found through the application script engine.
class CASConstObjectsGroupProxy : public CASProxyBase
{
public:
    // The group's dynamic object; the engine is not owned.
    CASConstObjectsGroupProxy(CASProxyContext& context, Runtime::IDynamicObject* group, CASAppScriptEngine* engine);

    void Detach() override { m_group = nullptr; }

    bool SaveTo(AngelScript::CScriptDictionary& dictionary) const;
    AngelScript::CScriptHandle GetMember(const std::string& alias) const;
    // A new array of the aliases in the group's order; null when dead.
    AngelScript::CScriptArray* GetKeys() const;

    // Raises "Dead object access" and answers null when detached.
    Runtime::IDynamicObject* Group() const;

protected:
    CASAppScriptEngine* Engine() const { return m_engine; }

private:
    Runtime::IDynamicObject* m_group;
    CASAppScriptEngine* m_engine;
    AngelScript::asITypeInfo* m_stringArrayType;
};

} // namespace Orvex::AppEngineAngelScript
