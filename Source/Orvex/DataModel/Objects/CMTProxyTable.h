#pragma once

#include <boost/unordered_map.hpp>

#include <cstddef>
#include <string>

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::DataModel::Objects
{

// The program's table of multi-thread proxies by interface GUID: for each
// GUID, a creator that asks a model object for the interface of its row and
// wraps it in a new proxy, and a destroyer that deletes such a proxy through
// the interface it was handed out as. GUIDs are compared byte for byte.
//
// The table is built once, on first use, thread-safely, and never changes
// afterwards. This library fills the rows of actions, value serialisers,
// descriptions and value-changed events; the library of capture-object
// proxies adds its rows through AddRowsFiller from a static initialiser (so
// it must be linked whole), before the table is first used.
class CMTProxyTable
{
public:
    // A new proxy as the row's interface, or null when the GUID is not the
    // creator's own or the object lacks the interface. The caller owns it.
    using Creator = void* (*)(Runtime::IDynamicObject& object, const char* interfaceGUID,
                              System::IThreadInvoker* updateInvoker, System::IThreadInvoker& attachInvoker);
    // Deletes the object (null: nothing) when the GUID is the row's own;
    // true in every case.
    using Destroyer = bool (*)(void* object, const char* interfaceGUID);
    using Filler = void (*)(CMTProxyTable& table);

    struct Row
    {
        Creator create;
        Destroyer destroy;
    };

    // The table, built on first use.
    static const CMTProxyTable& Get();
    // Static initialisation only: the filler adds its rows when the table is
    // built. Returns true (for the registering library's static flag).
    static bool AddRowsFiller(Filler filler);

    // While building only. A GUID already present keeps its first row.
    void Add(const char* interfaceGUID, Creator create, Destroyer destroy);

    // The row of the GUID, or null (also for a null GUID).
    const Row* Find(const char* interfaceGUID) const;
    std::size_t GetSize() const { return m_rows.size(); }

private:
    struct KeyHash
    {
        std::size_t operator()(const std::string& key) const;
    };

    CMTProxyTable();

    boost::unordered_map<std::string, Row, KeyHash> m_rows;
};

} // namespace Orvex::DataModel::Objects
