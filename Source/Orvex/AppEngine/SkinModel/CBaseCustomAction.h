#pragma once

#include "Orvex/AppEngine/SkinModel/ICustomAction.h"

namespace Orvex::AppEngine
{

// Holds the listener log (not owned) that every custom action reports to.
class CBaseCustomAction : public virtual ICustomAction
{
public:
    Core::IMessageLog* SetListener(Core::IMessageLog* log) override
    {
        Core::IMessageLog* previous = m_listener;
        m_listener = log;
        return previous;
    }

protected:
    Core::IMessageLog* GetListener() const { return m_listener; }

private:
    Core::IMessageLog* m_listener = nullptr;
};

} // namespace Orvex::AppEngine
