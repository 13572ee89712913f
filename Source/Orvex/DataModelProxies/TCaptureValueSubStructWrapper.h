#pragma once

#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
#include "Orvex/DataModelProxies/TConstCaptureValueSubStructWrapper.h"

namespace Orvex::DataModel
{

// The writable form of TConstCaptureValueSubStructWrapper: a write replaces
// one member of the owner's structure and keeps the other. Numbers reach the
// int as the plain writable wrapper converts them (truncated, saturated to
// the int's range; a NaN writes nothing), and the wrapper's own event fires
// after every write. SetS is what the owner's structure setter takes.
template <typename Object, typename IInfo, typename CInfo, typename Struct, typename Int = std::int32_t,
          typename SetS = const Struct&>
class TCaptureValueSubStructWrapper
    : private Detail::TSubStructAccessHolder<TCaptureValueSubStructAccess<Object, Struct, SetS>>,
      public TCaptureValueWrapper<TCaptureValueSubStructAccess<Object, Struct, SetS>, IInfo, CInfo, Int, Int>
{
public:
    using Access = TCaptureValueSubStructAccess<Object, Struct, SetS>;
    using Base = TCaptureValueWrapper<Access, IInfo, CInfo, Int, Int>;

    TCaptureValueSubStructWrapper(Object* owner, typename Access::StructGetter structGetter,
                                  typename Access::MemberGetter memberGetter,
                                  typename Access::StructSetter structSetter,
                                  typename Access::MemberSetter memberSetter,
                                  Core::IEventProvider* valueChanged = nullptr, Core::ICapture* capture = nullptr)
        : Detail::TSubStructAccessHolder<Access>(Access(owner, structGetter, memberGetter, structSetter, memberSetter)),
          Base(owner != nullptr ? &this->m_access : nullptr, &Access::Get, &Access::Set, valueChanged, capture)
    {
    }
};

} // namespace Orvex::DataModel
