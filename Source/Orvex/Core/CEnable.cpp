/*
 * The flag is stored before notifying, so listeners read the new value.
 */
#include "Orvex/Core/CEnable.h"

namespace Orvex::Core
{

void CEnable::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_enabledChanged.Notify();
}

} // namespace Orvex::Core
