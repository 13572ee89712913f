#pragma once

#include "Orvex/Core/IDisconnect.h"

namespace Orvex::AppEngine
{

// A model object that listens to other objects (a formula curve, a value
// drawn over time, an action over other objects): the object's interface and
// the Disconnect that cuts it from what it listens to. A skin model keeps the
// Disconnect part of such objects among its connections.
template <typename TObject>
class TIConnected : public virtual TObject, public virtual Core::IDisconnect
{
};

} // namespace Orvex::AppEngine
