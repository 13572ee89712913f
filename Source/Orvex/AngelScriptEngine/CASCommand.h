#pragma once

#include "Orvex/AngelScriptEngine/IASScript.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TOwnership.h"

#include <cstdint>

namespace Orvex::AngelScriptEngine
{

// A command that runs a script, so script snippets can serve as actions. The
// script may come later (SetScript), the command does nothing until then.
class CASCommand : public Core::ICommand, public Core::TOwnership<IASScript>
{
public:
    // The log (not owned, may be null) receives the messages of every run.
    CASCommand(IASScript* script, std::int32_t owned, Core::IMessageLog* log)
        : Core::TOwnership<IASScript>(script, owned), m_log(log)
    {
    }

    void Execute() override
    {
        if (m_object != nullptr)
            m_object->Execute(m_log);
    }

    // An owned script that is replaced by another one is deleted.
    void SetScript(IASScript* script, std::int32_t owned) { Set(script, owned); }

private:
    Core::IMessageLog* m_log;
};

} // namespace Orvex::AngelScriptEngine
