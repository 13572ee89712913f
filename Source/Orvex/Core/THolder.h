#pragma once

#include <utility>

namespace Orvex
{
namespace Core
{

// A base class that holds one T by value. Listed before a class's other bases,
// the held object is built before them and destroyed after them, so they may
// be handed a reference to it. Index tells apart two holders of one type in
// the same class.
template <typename T, int Index = 0>
class THolder
{
public:
    THolder() = default;
    template <typename... Args>
    explicit THolder(std::in_place_t, Args&&... args) : m_held(std::forward<Args>(args)...)
    {
    }

    THolder(const THolder&) = delete;
    THolder& operator=(const THolder&) = delete;

    T& GetHeld() { return m_held; }
    const T& GetHeld() const { return m_held; }

protected:
    T m_held;
};

} // namespace Core
} // namespace Orvex
