#pragma once

namespace Orvex::DataModel
{

// The refresh side of a proxy of a model object: what the proxy recorded of
// its target's changes is published on the consumer's thread by Update.
class IProxyValueUpdate
{
public:
    // Consumer's thread: announces the changes recorded since the last call.
    virtual void Update() = 0;
    // While disabled, Update and the proxy's on-demand copies do nothing and
    // changes accumulate; the first Update after enabling publishes them.
    virtual void SetUpdatesEnabled(bool enabled) = 0;
    virtual ~IProxyValueUpdate() = default;
};

} // namespace Orvex::DataModel
