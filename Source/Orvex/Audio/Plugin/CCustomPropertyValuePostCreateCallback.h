#pragma once

#include "Orvex/Audio/DSP/AudioInitParams.h"
#include "Orvex/Core/TIArgCommand.h"

namespace Orvex::Runtime
{
class INamedObjectsFactory;
}

namespace Orvex::DataModel
{
class IConstObjectInfo;
}

namespace Orvex::DataModel::Objects
{
class IDynamicPropertyValue;
}

namespace Orvex::Audio::Plugin
{

// Runs on every custom property value that a state read creates, before the
// value reads its content: the value gets the two host objects (its
// property's metadata, the host's preferences) and the processing set-up
// captured when the read began. Lives on the stack of one read.
class CCustomPropertyValuePostCreateCallback
    : public virtual Core::TIArgCommand<DataModel::Objects::IDynamicPropertyValue*>
{
public:
    // Both host objects may be null; neither is owned.
    CCustomPropertyValuePostCreateCallback(const DataModel::IConstObjectInfo* metadataSource,
                                           Runtime::INamedObjectsFactory* preferences,
                                           const DSP::AudioInitParams& settings)
        : m_metadataSource(metadataSource), m_preferences(preferences), m_settings(settings)
    {
    }

    void Execute(DataModel::Objects::IDynamicPropertyValue* value) override;

private:
    const DataModel::IConstObjectInfo* m_metadataSource;
    Runtime::INamedObjectsFactory* m_preferences;
    DSP::AudioInitParams m_settings;
};

} // namespace Orvex::Audio::Plugin
