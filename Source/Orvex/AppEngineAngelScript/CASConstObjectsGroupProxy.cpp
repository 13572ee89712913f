/*
 * Lets scripts read an objects group through its dynamic object. Calls start from Group(), which
 * raises the dead-object error once the proxy is detached. Member lookup and key listing then ask
 * that object for its group interface, and a found member goes through the engine to become a
 * script handle.
 */
#include "Orvex/AppEngineAngelScript/CASConstObjectsGroupProxy.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/AppEngineAngelScript/ASValueForm.h"
#include "Orvex/AppEngineAngelScript/CASAppScriptEngine.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/DataModel/IConstObjectsGroup.h"
#include "Orvex/Runtime/IConstDynamicObjectsDictionary.h"

#include <memory>

namespace Orvex::AppEngineAngelScript
{

namespace
{

const DataModel::IConstObjectsGroup* ConstGroupOf(const Runtime::IDynamicObject* group)
{
    // The cast checks nothing, so the GUID asked for must belong to the very type cast to. The
    // group must not be null.
    return static_cast<const DataModel::IConstObjectsGroup*>(
        group->GetObject(DataModel::IConstObjectsGroup::GetStaticTypeGUID()));
}

} // namespace

CASConstObjectsGroupProxy::CASConstObjectsGroupProxy(CASProxyContext& context, Runtime::IDynamicObject* group,
                                                     CASAppScriptEngine* engine)
    : CASProxyBase(context), m_group(group), m_engine(engine), m_stringArrayType(nullptr)
{
    m_kind = 12;
    AngelScript::asIScriptEngine* scriptEngine = engine != nullptr ? engine->GetScriptEngine() : nullptr;
    // Looked up once by declaration; without an engine or a registered array type it stays null,
    // and GetKeys then answers null.
    if (scriptEngine != nullptr)
        m_stringArrayType = scriptEngine->GetTypeInfoByDecl("array<string>");
}

Runtime::IDynamicObject* CASConstObjectsGroupProxy::Group() const
{
    if (m_group == nullptr)
        RaiseDeadObject();
    return m_group;
}

bool CASConstObjectsGroupProxy::SaveTo(AngelScript::CScriptDictionary& dictionary) const
{
    const Runtime::IDynamicObject* group = Group();
    return group != nullptr && SaveValueForm(*group, dictionary);
}

AngelScript::CScriptHandle CASConstObjectsGroupProxy::GetMember(const std::string& alias) const
{
    const Runtime::IDynamicObject* group = Group();
    const DataModel::IConstObjectsGroup* members = group != nullptr ? ConstGroupOf(group) : nullptr;
    // A missing interface, an empty alias or a missing engine gives an empty handle quietly; only
    // a detached group raises an error here.
    if (members == nullptr || alias.empty() || m_engine == nullptr)
        return {};
    return m_engine->GetScriptObject(members->GetObjects().GetObject(alias.c_str()));
}

AngelScript::CScriptArray* CASConstObjectsGroupProxy::GetKeys() const
{
    const Runtime::IDynamicObject* group = Group();
    const DataModel::IConstObjectsGroup* members = group != nullptr ? ConstGroupOf(group) : nullptr;
    if (members == nullptr || m_stringArrayType == nullptr)
        return nullptr;
    const Runtime::IConstDynamicObjectsDictionary& objects = members->GetObjects();
    // The array is created at its final size, so one pass counts the names and a second fills them
    // in. Two aliases give count 2 and fill indexes 0 and 1.
    AngelScript::asUINT count = 0;
    {
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.GetNamesIterator());
        for (names->First(); !names->IsDone(); names->Next())
            ++count;
    }
    AngelScript::CScriptArray* keys = AngelScript::CScriptArray::Create(m_stringArrayType, count);
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.GetNamesIterator());
    AngelScript::asUINT index = 0;
    // The index test keeps At within the array even if the second pass offers more names than were
    // counted.
    for (names->First(); !names->IsDone() && index < count; names->Next(), ++index)
        *static_cast<std::string*>(keys->At(index)) = names->GetValue();
    return keys;
}

} // namespace Orvex::AppEngineAngelScript
