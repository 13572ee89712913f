#pragma once

#include "Orvex/Core/TIArgCommand.h"

namespace Orvex::Core
{

// The subscription side of an event that carries an argument.
template <typename A>
class TIArgEventProvider
{
public:
    using Handler = TIArgCommand<A>;

    virtual void Connect(Handler& handler) = 0;
    virtual void Connect(Handler* handler) = 0;
    // Removes every entry of the handler.
    virtual void DisconnectAll(Handler* handler) = 0;
    // Ignores a null pointer. Removes every entry of the handler; with
    // deleteHandler set, deletes it and nulls the caller's pointer.
    virtual void Disconnect(Handler*& handler, bool deleteHandler) = 0;
    virtual ~TIArgEventProvider() = default;
};

} // namespace Orvex::Core
