#pragma once

#include "Orvex/AppEngineAngelScript/CASConstObjectsGroupProxy.h"

namespace Orvex::AppEngineAngelScript
{

// The script type "Ov::Group": a writable objects group.
class CASObjectsGroupProxy : public CASConstObjectsGroupProxy
{
public:
    CASObjectsGroupProxy(CASProxyContext& context, Runtime::IDynamicObject* group, CASAppScriptEngine* engine);

    void Detach() override;

    bool LoadFrom(const AngelScript::CScriptDictionary& dictionary);
    // Copies the other group's values into this one.
    void Assign(const CASConstObjectsGroupProxy& other);
    // Adds the model object of that id under the alias (the id when empty).
    bool Add(const std::string& id, const std::string& alias);
    void Remove(const std::string& alias);

private:
    Runtime::IDynamicObject* Writable() const;

    Runtime::IDynamicObject* m_writable;
};

} // namespace Orvex::AppEngineAngelScript
