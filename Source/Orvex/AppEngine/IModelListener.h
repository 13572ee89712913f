#pragma once

namespace Orvex::AppEngine
{

// An object that starts following its model when the model is linked.
class IModelListener
{
public:
    // False when the listener has nothing to follow.
    virtual bool Connect() = 0;
    virtual ~IModelListener() = default;
};

} // namespace Orvex::AppEngine
