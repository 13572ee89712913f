#pragma once

#include <cstring>

namespace Orvex::DataModel::Objects
{

// The destroyer of a proxy-table row handing out THanded under kRowGUID.
template <const char* kRowGUID, typename THanded>
bool DestroyMTProxyAs(void* object, const char* interfaceGUID)
{
    if (object != nullptr && interfaceGUID != nullptr && std::strcmp(interfaceGUID, kRowGUID) == 0)
        delete static_cast<THanded*>(object);
    return true;
}

inline bool IsRowGUID(const char* interfaceGUID, const char* rowGUID)
{
    return interfaceGUID != nullptr && std::strcmp(interfaceGUID, rowGUID) == 0;
}

} // namespace Orvex::DataModel::Objects
