/*
 * Hands each newly created property value the host objects and processing settings through
 * ConnectHostInterfaces, and skips a null value.
 */
#include "Orvex/Audio/Plugin/CCustomPropertyValuePostCreateCallback.h"

#include "Orvex/Audio/Plugin/ConnectHostInterfaces.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"

namespace Orvex::Audio::Plugin
{

void CCustomPropertyValuePostCreateCallback::Execute(DataModel::Objects::IDynamicPropertyValue* value)
{
    if (value != nullptr)
        ConnectHostInterfaces(*value, m_metadataSource, m_preferences, &m_settings);
}

} // namespace Orvex::Audio::Plugin
