#pragma once

#include "Orvex/DataModel/Objects/ICustomPropertyInit.h"

namespace Orvex::Audio::Plugin
{

class CAudioPluginInternalsBase;

// Prepares each new value of one of a plug-in's custom properties: the value
// gets the property's metadata and the instance's processing set-up (sample
// rate, block size, channel and bus counts) through ConnectHostInterfaces.
// The instance offers no preferences object. The internals make one per property and hand out
// more through their initialiser factory; it does not take the values over.
class CAudioPluginCustomPropertyInit : public virtual DataModel::Objects::ICustomPropertyInit
{
public:
    // internals: not owned; they outlive the initialiser.
    explicit CAudioPluginCustomPropertyInit(const CAudioPluginInternalsBase& internals) : m_internals(internals) {}

    // info: not owned; it outlives the initialiser.
    void Connect(const DataModel::Objects::IConstCustomPropertyInfo& info) override { m_info = &info; }
    const DataModel::Objects::IConstCustomPropertyInfo* GetInfo() const { return m_info; }
    // A null value is ignored.
    void Execute(DataModel::Objects::IDynamicPropertyValue* value) override;

private:
    const CAudioPluginInternalsBase& m_internals;
    const DataModel::Objects::IConstCustomPropertyInfo* m_info = nullptr;
};

} // namespace Orvex::Audio::Plugin
