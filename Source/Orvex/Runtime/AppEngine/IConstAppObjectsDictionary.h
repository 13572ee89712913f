#pragma once

#include "Orvex/Runtime/IConstDynamicObjectsDictionary.h"

namespace Orvex::AppEngine
{

// Read side of the application's dictionary of model objects.
class IConstAppObjectsDictionary : public virtual Runtime::IConstDynamicObjectsDictionary
{
};

} // namespace Orvex::AppEngine
