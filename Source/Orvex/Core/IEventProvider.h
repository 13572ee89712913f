#pragma once

namespace Orvex::Core
{

class ICommand;

// The subscription side of an event. A provider never owns its commands (except
// Disconnect with deleteCommand set); a command's owner disconnects it before
// deleting it.
class IEventProvider
{
public:
    // Same as Connect(&command).
    virtual void Connect(ICommand& command) = 0;
    // Appends an entry; a command connected several times runs once per entry.
    virtual void Connect(ICommand* command) = 0;
    // Removes every entry of the command.
    virtual void DisconnectAll(ICommand* command) = 0;
    // Ignores a null pointer. Removes the first entry of the command (if any);
    // with deleteCommand set, deletes the command (connected or not) and nulls
    // the caller's pointer.
    virtual void Disconnect(ICommand*& command, bool deleteCommand) = 0;
    virtual ~IEventProvider() = default;
};

} // namespace Orvex::Core
