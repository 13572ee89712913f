#pragma once

#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"

namespace Orvex::AppEngine
{

// Holds the context log (not owned) that creation failures are reported to.
class CBaseCustomActionFactory : public ICustomActionFactory
{
public:
    Core::IMessageLog* SetContext(Core::IMessageLog* log) override
    {
        Core::IMessageLog* previous = m_context;
        m_context = log;
        return previous;
    }

protected:
    Core::IMessageLog* GetContext() const { return m_context; }

private:
    Core::IMessageLog* m_context = nullptr;
};

} // namespace Orvex::AppEngine
