#pragma once

#include "Orvex/DataModelProxies/TCaptureValueSubStructAccess.h"
#include "Orvex/DataModelProxies/TConstCaptureValueWrapper.h"

namespace Orvex::DataModel
{

namespace Detail
{
// Holds the access ahead of the wrapper base that points to it.
template <typename Access>
struct TSubStructAccessHolder
{
    explicit TSubStructAccessHolder(const Access& access) : m_access(access) {}
    Access m_access;
};
} // namespace Detail

// A read-only integer parameter over one member of a two-int structure that
// the owner's getter returns (a layout cell's position, size or offset).
// Without an owner it reads the description's default. Include
// ParamCaptureKind.h.
template <typename Object, typename IInfo, typename CInfo, typename Struct, typename Int = std::int32_t>
class TConstCaptureValueSubStructWrapper
    : private Detail::TSubStructAccessHolder<TCaptureValueSubStructAccess<Object, Struct>>,
      public TConstCaptureValueWrapper<TCaptureValueSubStructAccess<Object, Struct>, IInfo, CInfo, Int>
{
public:
    using Access = TCaptureValueSubStructAccess<Object, Struct>;

    TConstCaptureValueSubStructWrapper(Object* owner, typename Access::StructGetter structGetter,
                                       typename Access::MemberGetter memberGetter,
                                       Core::IEventProvider* valueChanged = nullptr,
                                       const Core::IConstCapture* capture = nullptr)
        : Detail::TSubStructAccessHolder<Access>(Access(owner, structGetter, memberGetter)),
          TConstCaptureValueWrapper<Access, IInfo, CInfo, Int>(owner != nullptr ? &this->m_access : nullptr,
                                                               &Access::Get, valueChanged, capture)
    {
    }
};

} // namespace Orvex::DataModel
