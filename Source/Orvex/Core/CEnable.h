#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IEnable.h"

namespace Orvex::Core
{

// An enable flag (true after construction) with a changed event. Belongs to one
// thread.
class CEnable : public virtual IEnable
{
public:
    CEnable() = default;
    explicit CEnable(bool enabled) : m_enabled(enabled) {}

    bool IsEnabled() const override { return m_enabled; }
    IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }
    // Notifies only when the flag changes.
    void SetEnabled(bool enabled) override;

private:
    bool m_enabled = true;
    mutable CEventProvider m_enabledChanged;
};

} // namespace Orvex::Core
