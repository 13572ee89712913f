#pragma once

#include "Orvex/DataModel/AppEngine/TIConnected.h"

namespace Orvex::AppEngine
{

// A model object that listens to others (a formula object, a value read from
// a curve, a history recorded over time) offered in the connected form of its
// read-only interface IConstObject. Registered that way, the model cuts it
// from its sources before it destroys anything, so that neither the object
// nor its sources outlive the other's listeners, whichever was declared first.
template <typename TObject, typename IConstObject>
class TConnectedModelObject : public TObject, public virtual TIConnected<IConstObject>
{
public:
    using TObject::TObject;
};

} // namespace Orvex::AppEngine
