#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEventProvider.h"

#include <cstddef>

namespace Orvex::DataModel::Controls
{

// One listening command of a binding and the model event it hangs on.
struct CommandLink
{
    Core::IEventProvider& event;
    Core::ICommand& command;
};

// Connects every command to its event, or removes every registration of it.
template <std::size_t N>
void SetCommandLinks(const CommandLink (&links)[N], bool connect)
{
    for (const CommandLink& link : links)
    {
        if (connect)
            link.event.Connect(link.command);
        else
            link.event.DisconnectAll(&link.command);
    }
}

} // namespace Orvex::DataModel::Controls
