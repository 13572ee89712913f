#pragma once

#include "Orvex/Runtime/IRTTypeInfo.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::Runtime
{

// The type information of T, with the texts of TTypeTraits<T>. The single
// instance is made on first use (safe from any thread) and lives until exit.
template <typename T>
class TTypeInfo : public IRTTypeInfo
{
public:
    const char* GetName() const override { return TTypeTraits<T>::GetName(); }
    const char* GetGUID() const override { return TTypeTraits<T>::GetGUID(); }

    static const IRTTypeInfo& GetInstance()
    {
        static const TTypeInfo instance;
        return instance;
    }

    TTypeInfo(const TTypeInfo&) = delete;
    TTypeInfo& operator=(const TTypeInfo&) = delete;

private:
    TTypeInfo() = default;
};

} // namespace Orvex::Runtime
