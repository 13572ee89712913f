#pragma once

#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

namespace Orvex::AppEngine
{

// The application's dictionary of model objects; reports refused identifiers
// to its message log.
class IAppObjectsDictionary : public virtual IConstAppObjectsDictionary,
                              public virtual Runtime::IDynamicObjectsDictionary
{
public:
    using IConstAppObjectsDictionary::GetObject;
};

} // namespace Orvex::AppEngine
