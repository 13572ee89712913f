/*
 * Maps an interface GUID to a pair of functions, one that wraps a model object's interface in a
 * thread-crossing proxy and one that deletes such a proxy. Libraries first register fillers in a
 * mutex-guarded list; the first call of Get then builds the single table by running those fillers
 * and adding this library's own rows. After that, lookups go through Find and take no lock,
 * because the table is const. A row's creator and destroyer must name the same GUID and handed-out
 * interface, since the proxy travels between them as a void pointer.
 */
#include "Orvex/DataModel/Objects/CMTProxyTable.h"

#include "Orvex/Core/CCharHash.h"
#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/Objects/CConstActionMTProxy.h"
#include "Orvex/DataModel/Objects/CConstObjectInfoProxy.h"
#include "Orvex/DataModel/Objects/CValueChangedEventProviderMTProxy.h"
#include "Orvex/DataModel/Objects/CValueSerializableProxy.h"
#include "Orvex/DataModel/Objects/MTProxyRows.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <mutex>
#include <vector>

namespace Orvex::DataModel::Objects
{

namespace
{

namespace GUIDs = Runtime::GUIDs;
using System::IThreadInvoker;

// The mutex and the list below are function-local statics, built at the first call, because static
// initialisers of other source files use them and the order between source files is not defined.
std::mutex& FillersLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<CMTProxyTable::Filler>& Fillers()
{
    static std::vector<CMTProxyTable::Filler> fillers;
    return fillers;
}

// Asks the object for the row's interface TAsked under kGUID and wraps it in
// a TProxy handed out as THanded.
template <const char* kGUID, typename TAsked, typename THanded, typename TMake>
void* CreateRowProxy(Runtime::IDynamicObject& object, const char* interfaceGUID, TMake make)
{
    if (!IsRowGUID(interfaceGUID, kGUID))
        return nullptr;
    auto* asked = static_cast<TAsked*>(object.GetObject(kGUID));
    if (asked == nullptr)
        return nullptr;
    // Converts to THanded before the result becomes a void pointer: with several bases the
    // addresses can differ, and whoever receives the void pointer can only cast it back to
    // THanded.
    return static_cast<THanded*>(make(*asked));
}

void AddOwnRows(CMTProxyTable& table)
{
    table.Add(
        GUIDs::TypeGUID::IConstAction,
        [](Runtime::IDynamicObject& object, const char* guid, IThreadInvoker* update, IThreadInvoker& attach) {
            return CreateRowProxy<GUIDs::TypeGUID::IConstAction, const IConstAction, IConstAction>(
                object, guid,
                [&](const IConstAction& target) { return new CConstActionMTProxy(target, update, attach); });
        },
        &DestroyMTProxyAs<GUIDs::TypeGUID::IConstAction, IConstAction>);
    // The three serialisation rows leave the update invoker unnamed because their proxies take
    // only the attach invoker.
    table.Add(
        GUIDs::Interface::IValueDeSerialize,
        [](Runtime::IDynamicObject& object, const char* guid, IThreadInvoker*, IThreadInvoker& attach) {
            return CreateRowProxy<GUIDs::Interface::IValueDeSerialize, Serialization::IValueDeSerialize,
                                  Serialization::IValueDeSerialize>(
                object, guid,
                [&](Serialization::IValueDeSerialize& target) { return new CValueDeSerializeProxy(target, attach); });
        },
        &DestroyMTProxyAs<GUIDs::Interface::IValueDeSerialize, Serialization::IValueDeSerialize>);
    table.Add(
        GUIDs::Interface::IValueSerialize,
        [](Runtime::IDynamicObject& object, const char* guid, IThreadInvoker*, IThreadInvoker& attach) {
            return CreateRowProxy<GUIDs::Interface::IValueSerialize, const Serialization::IValueSerialize,
                                  Serialization::IValueSerialize>(
                object, guid,
                [&](const Serialization::IValueSerialize& target) { return new CValueSerializeProxy(target, attach); });
        },
        &DestroyMTProxyAs<GUIDs::Interface::IValueSerialize, Serialization::IValueSerialize>);
    table.Add(
        GUIDs::Interface::IValueSerializable,
        [](Runtime::IDynamicObject& object, const char* guid, IThreadInvoker*, IThreadInvoker& attach) {
            return CreateRowProxy<GUIDs::Interface::IValueSerializable, Serialization::IValueSerializable,
                                  Serialization::IValueSerializable>(
                object, guid,
                [&](Serialization::IValueSerializable& target) { return new CValueSerializableProxy(target, attach); });
        },
        &DestroyMTProxyAs<GUIDs::Interface::IValueSerializable, Serialization::IValueSerializable>);
    table.Add(
        GUIDs::TypeGUID::IConstObjectInfo,
        [](Runtime::IDynamicObject& object, const char* guid, IThreadInvoker* update, IThreadInvoker& attach) {
            return CreateRowProxy<GUIDs::TypeGUID::IConstObjectInfo, const IConstObjectInfo, IConstObjectInfo>(
                object, guid,
                [&](const IConstObjectInfo& target) { return new CConstObjectInfoProxy(target, update, attach); });
        },
        &DestroyMTProxyAs<GUIDs::TypeGUID::IConstObjectInfo, IConstObjectInfo>);
    table.Add(
        GUIDs::Interface::IValueChangedEventProvider,
        [](Runtime::IDynamicObject& object, const char* guid, IThreadInvoker* update, IThreadInvoker& attach) {
            return CreateRowProxy<GUIDs::Interface::IValueChangedEventProvider, const Core::IValueChangedEventProvider,
                                  Core::IValueChangedEventProvider>(
                object, guid, [&](const Core::IValueChangedEventProvider& target) {
                    return new CValueChangedEventProviderMTProxy(target, update, attach);
                });
        },
        &DestroyMTProxyAs<GUIDs::Interface::IValueChangedEventProvider, Core::IValueChangedEventProvider>);
}

} // namespace

std::size_t CMTProxyTable::KeyHash::operator()(const std::string& key) const
{
    return static_cast<std::size_t>(Core::CCharHash::Hash(key.data(), key.size()));
}

CMTProxyTable::CMTProxyTable()
{
    // Held while the fillers run, so a filler must not call AddRowsFiller: a std::mutex cannot be
    // locked twice by one thread.
    std::lock_guard<std::mutex> guard(FillersLock());
    for (Filler filler : Fillers())
        filler(*this);
    // Own rows come last and Add keeps the first row of a GUID, so a filler's row for the same
    // GUID wins over the one here.
    AddOwnRows(*this);
}

const CMTProxyTable& CMTProxyTable::Get()
{
    // The language runs this initialiser once even when several threads arrive together. A filler
    // must not call Get, which would re-enter it.
    static const CMTProxyTable table;
    return table;
}

bool CMTProxyTable::AddRowsFiller(Filler filler)
{
    std::lock_guard<std::mutex> guard(FillersLock());
    // A filler registered after the table exists stays in the list but is not run.
    Fillers().push_back(filler);
    return true;
}

void CMTProxyTable::Add(const char* interfaceGUID, Creator create, Destroyer destroy)
{
    if (interfaceGUID != nullptr)
        m_rows.emplace(interfaceGUID, Row{create, destroy});
}

const CMTProxyTable::Row* CMTProxyTable::Find(const char* interfaceGUID) const
{
    // A std::string must not be built from a null pointer.
    if (interfaceGUID == nullptr)
        return nullptr;
    const auto found = m_rows.find(std::string(interfaceGUID));
    // The pointer stays valid as long as the table lives, because no rows are added or removed
    // once Get has returned it.
    return found != m_rows.end() ? &found->second : nullptr;
}

} // namespace Orvex::DataModel::Objects
