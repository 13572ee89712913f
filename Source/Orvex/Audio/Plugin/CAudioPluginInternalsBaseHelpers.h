#pragma once

// What the files of CAudioPluginInternalsBase share: the scoped lock, the
// persistency policy, the filter's I/O configurations, its output values as
// output objects refer to them, and the callback that tells the host that an
// input object changed. Used by those files only.

#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/IDataModelPersistencyPolicy.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"

#include <cstdint>
#include <type_traits>

namespace Orvex::Audio::Plugin
{

namespace InternalsBase
{

using Lock = Core::TScopedLock<System::CCriticalSection>;

inline DataModel::IDataModelPersistencyPolicy* Policy()
{
    return Serialization::GetDefaultPersistencyPolicy();
}

inline const DSP::IIOConfiguration* ConfigurationAt(const DSP::IFilter& filter, std::int32_t index)
{
    const DSP::IProcessInfo* info = filter.GetProcessInfo();
    if (info == nullptr)
        return nullptr;
    return info->GetIOConfigurations().GetAt(index);
}

inline std::int32_t ConfigurationsCount(const DSP::IFilter& filter)
{
    const DSP::IProcessInfo* info = filter.GetProcessInfo();
    return info != nullptr ? info->GetIOConfigurations().GetCount() : 0;
}

// Value i of a filter's output vector, null past its end (a filter may
// describe more outputs than it gives values).
template <typename TValues>
auto ValueAt(const TValues& values, std::int32_t i)
{
    return i < values.GetCount() ? values.GetValue(i) : nullptr;
}

// A filter's output value as its output object refers to it: a missing text
// reads as "", a missing object as the description's default.
template <typename TKind, typename IInfo, typename TValue>
typename TKind::ValueType OutputValue(const IInfo& info, TValue* value)
{
    if constexpr (std::is_same_v<typename TKind::ValueType, const char*>)
        return value != nullptr ? value : "";
    else
        return value != nullptr ? *value : TKind::GetDefault(info);
}

} // namespace InternalsBase

// Tells the host that an input object changed, when a saved state would hold
// it (its metadata lets it be written with no applicative context).
class CAudioPluginInternalsBase::CItemDirtyCallback : public Core::ICommand
{
public:
    CItemDirtyCallback(Core::ICommand& hostCommand, const DataModel::IConstObjectInfo& info)
        : m_hostCommand(hostCommand), m_info(info)
    {
    }

    void Execute() override
    {
        if (InternalsBase::Policy()->ShouldSave(nullptr, &m_info))
            m_hostCommand.Execute();
    }

private:
    Core::ICommand& m_hostCommand;
    const DataModel::IConstObjectInfo& m_info;
};

} // namespace Orvex::Audio::Plugin
