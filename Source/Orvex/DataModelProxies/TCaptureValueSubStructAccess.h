#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/C2DVector.h"

#include <cstdint>

namespace Orvex::DataModel
{

// Reads and writes one int of a two-int structure (C2DPoint, C2DSize,
// C2DVector) that an owner hands out whole: a write reads the structure,
// replaces the one member and gives the whole structure back, so the other
// member keeps its value. The sub-struct wrappers wrap this as their object.
template <typename Object, typename Struct, typename SetS = const Struct&>
class TCaptureValueSubStructAccess
{
public:
    using StructGetter = Struct (Object::*)() const;
    using StructSetter = void (Object::*)(SetS);
    using MemberGetter = std::int32_t (*)(const Struct&);
    using MemberSetter = void (*)(Struct&, std::int32_t);

    TCaptureValueSubStructAccess(Object* owner, StructGetter structGetter, MemberGetter memberGetter,
                                 StructSetter structSetter = nullptr, MemberSetter memberSetter = nullptr)
        : m_owner(owner), m_structGetter(structGetter), m_memberGetter(memberGetter), m_structSetter(structSetter),
          m_memberSetter(memberSetter)
    {
    }

    Object* GetOwner() const { return m_owner; }
    std::int32_t Get() const { return m_memberGetter((m_owner->*m_structGetter)()); }
    void Set(std::int32_t value)
    {
        Struct whole = (m_owner->*m_structGetter)();
        m_memberSetter(whole, value);
        (m_owner->*m_structSetter)(whole);
    }

private:
    Object* m_owner;
    StructGetter m_structGetter;
    MemberGetter m_memberGetter;
    StructSetter m_structSetter;
    MemberSetter m_memberSetter;
};

// The member pickers of the three structures: the first member (x, width,
// horizontal offset) or the second (y, height, vertical offset).
namespace SubStruct
{
inline std::int32_t GetX(const Core::C2DPoint& point)
{
    return point.x;
}
inline std::int32_t GetY(const Core::C2DPoint& point)
{
    return point.y;
}
inline void SetX(Core::C2DPoint& point, std::int32_t value)
{
    point.x = value;
}
inline void SetY(Core::C2DPoint& point, std::int32_t value)
{
    point.y = value;
}
inline std::int32_t GetWidth(const Core::C2DSize& size)
{
    return size.width;
}
inline std::int32_t GetHeight(const Core::C2DSize& size)
{
    return size.height;
}
inline void SetWidth(Core::C2DSize& size, std::int32_t value)
{
    size.width = value;
}
inline void SetHeight(Core::C2DSize& size, std::int32_t value)
{
    size.height = value;
}
inline std::int32_t GetDx(const Core::C2DVector& vector)
{
    return vector.dx;
}
inline std::int32_t GetDy(const Core::C2DVector& vector)
{
    return vector.dy;
}
inline void SetDx(Core::C2DVector& vector, std::int32_t value)
{
    vector.dx = value;
}
inline void SetDy(Core::C2DVector& vector, std::int32_t value)
{
    vector.dy = value;
}
} // namespace SubStruct

} // namespace Orvex::DataModel
