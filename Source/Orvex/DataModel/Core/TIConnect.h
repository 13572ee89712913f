#pragma once

namespace Orvex::Core
{

// Binds an object to the model object it serves or watches (T may be const).
template <typename T>
class TIConnect
{
public:
    virtual void Connect(T& object) = 0;
    virtual ~TIConnect() = default;
};

} // namespace Orvex::Core
