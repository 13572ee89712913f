/*
 * Adds writing to the read-only group proxy: loading or copying values, and changing membership.
 * Its own pointer names the same object as the base class's, and Detach clears both, so reads and
 * writes fail alike afterwards. Writing methods go through Writable(), which raises the
 * dead-object error on a detached proxy. New members are looked up in the engine's current model.
 */
#include "Orvex/AppEngineAngelScript/CASObjectsGroupProxy.h"

#include "Orvex/AppEngineAngelScript/ASValueForm.h"
#include "Orvex/AppEngineAngelScript/CASAppScriptEngine.h"
#include "Orvex/DataModel/IObjectsGroup.h"
#include "Orvex/Runtime/IConstDynamicObjectsDictionary.h"

namespace Orvex::AppEngineAngelScript
{

namespace
{

DataModel::IObjectsGroup* GroupOf(Runtime::IDynamicObject* group)
{
    return static_cast<DataModel::IObjectsGroup*>(group->GetObject(DataModel::IObjectsGroup::GetStaticTypeGUID()));
}

} // namespace

CASObjectsGroupProxy::CASObjectsGroupProxy(CASProxyContext& context, Runtime::IDynamicObject* group,
                                           CASAppScriptEngine* engine)
    : CASConstObjectsGroupProxy(context, group, engine), m_writable(group)
{
    m_kind = 11;
}

void CASObjectsGroupProxy::Detach()
{
    m_writable = nullptr;
    CASConstObjectsGroupProxy::Detach();
}

Runtime::IDynamicObject* CASObjectsGroupProxy::Writable() const
{
    if (m_writable == nullptr)
        RaiseDeadObject();
    return m_writable;
}

bool CASObjectsGroupProxy::LoadFrom(const AngelScript::CScriptDictionary& dictionary)
{
    Runtime::IDynamicObject* group = Writable();
    return group != nullptr && LoadValueForm(*group, dictionary);
}

void CASObjectsGroupProxy::Assign(const CASConstObjectsGroupProxy& other)
{
    Runtime::IDynamicObject* source = other.Group();
    // The target is asked for only when the source is alive, so two dead groups raise one error
    // rather than two.
    Runtime::IDynamicObject* target = source != nullptr ? Writable() : nullptr;
    if (target == nullptr)
        return;
    // Writing runs the members' change events, and script handlers with them.
    const CASProxyContextHold hold(GetContext());
    if (!CopyValueForm(*source, *target))
        RaiseDeadObject();
}

bool CASObjectsGroupProxy::Add(const std::string& id, const std::string& alias)
{
    Runtime::IDynamicObject* group = Writable();
    DataModel::IObjectsGroup* members = group != nullptr ? GroupOf(group) : nullptr;
    if (members == nullptr || id.empty() || Engine() == nullptr)
        return false;
    // There is no model after the engine's Disconnect, and Add then answers false just as for an
    // unknown id.
    const Runtime::IConstDynamicObjectsDictionary* model = Engine()->GetModel();
    Runtime::IDynamicObject* object = model != nullptr ? model->GetObject(id.c_str()) : nullptr;
    if (object == nullptr)
        return false;
    // Add("a.b", "") files the object under "a.b", and Add("a.b", "x") under "x". The true
    // returned means the object was found and passed on.
    members->AddObject(alias.empty() ? id.c_str() : alias.c_str(), object);
    return true;
}

void CASObjectsGroupProxy::Remove(const std::string& alias)
{
    Runtime::IDynamicObject* group = Writable();
    DataModel::IObjectsGroup* members = group != nullptr ? GroupOf(group) : nullptr;
    // An empty alias is ignored without an error.
    if (members != nullptr && !alias.empty())
        members->RemoveObject(alias.c_str());
}

} // namespace Orvex::AppEngineAngelScript
