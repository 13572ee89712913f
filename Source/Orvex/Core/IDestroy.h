#pragma once

namespace Orvex::Core
{

// Something that can be deleted through this interface; owners keep lists of
// IDestroy to delete objects of unrelated types.
class IDestroy
{
public:
    virtual ~IDestroy() = default;
};

} // namespace Orvex::Core
