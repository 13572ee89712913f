#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Core/CCapture.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/DataModel/TIConstCaptureObject.h"
#include "Orvex/DataModelProxies/CaptureValueConversion.h"

#include <memory>
#include <type_traits>

namespace Orvex::DataModel
{

// Shows one property of any object (read through a member function, the
// getter) as a read-only parameter (IInfo IConstParamInfo: a double) or text
// (IConstStringInfo) of the model, with a description of its own (CInfo),
// capture events and a value-changed event. Include the kind's header
// (ParamCaptureKind.h, StringCaptureKind.h).
//
// The event and the capture given at construction are used as they are; when
// none is given the wrapper makes and owns its own. It never owns the object,
// the event or the capture, which must outlive it. Without an object the value
// is the description's default.
template <typename Object, typename IInfo, typename CInfo, typename GetT>
class TConstCaptureValueWrapper : public virtual TIConstCaptureObject<typename TCaptureKind<IInfo>::ValueType, IInfo>
{
public:
    using Kind = TCaptureKind<IInfo>;
    using T = typename Kind::ValueType;
    using Getter = GetT (Object::*)() const;
    using MutableGetter = GetT (Object::*)();

    TConstCaptureValueWrapper(Object* object, Getter getter, Core::IEventProvider* valueChanged = nullptr,
                              const Core::IConstCapture* capture = nullptr)
        : m_info(Kind::template MakeInfo<CInfo>()), m_object(object), m_getter(getter)
    {
        Init(valueChanged, capture);
    }

    TConstCaptureValueWrapper(Object* object, MutableGetter getter, Core::IEventProvider* valueChanged = nullptr,
                              const Core::IConstCapture* capture = nullptr)
        : m_info(Kind::template MakeInfo<CInfo>()), m_object(object), m_mutableGetter(getter)
    {
        Init(valueChanged, capture);
    }

    TConstCaptureValueWrapper(const TConstCaptureValueWrapper&) = delete;
    TConstCaptureValueWrapper& operator=(const TConstCaptureValueWrapper&) = delete;

    Core::IEventProvider& GetValueChangedEvent() const override { return *m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_capture->GetBeginCaptureEvent(); }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_capture->GetEndCaptureEvent(); }
    bool IsCaptured() const override { return m_capture->IsCaptured(); }

    T GetValue() const override
    {
        if (m_object == nullptr)
            return Kind::GetDefault(m_info);
        const GetT value = m_getter != nullptr ? (m_object->*m_getter)() : (m_object->*m_mutableGetter)();
        if constexpr (std::is_same_v<T, double>)
            return ValueConversion::ToNumber(value);
        else
            return value;
    }

    const IInfo& GetInfo() const override { return m_info; }
    // Numbers get the description's unit after a space (none when empty).
    char* GetValueAsString() const override { return Kind::ValueToString(m_info, GetValue()); }

    // For the creator, which copies a prepared description into it.
    CInfo& GetEditableInfo() { return m_info; }

protected:
    Object* GetWrappedObject() const { return m_object; }
    // The wrapper's own capture, when it made one.
    Core::CCapture* GetOwnCapture() const { return m_ownCapture.get(); }
    // After a write: the wrapper's own event, when it made one, hears every
    // write; a given event is the object's to fire.
    void NotifyOwnEvent()
    {
        if (m_ownEvent)
            m_ownEvent->Notify();
    }

private:
    void Init(Core::IEventProvider* valueChanged, const Core::IConstCapture* capture)
    {
        if (valueChanged == nullptr)
        {
            m_ownEvent = std::make_unique<Core::CEventProvider>();
            valueChanged = m_ownEvent.get();
        }
        if (capture == nullptr)
        {
            m_ownCapture = std::make_unique<Core::CCapture>();
            capture = m_ownCapture.get();
        }
        m_valueChanged = valueChanged;
        m_capture = capture;
    }

    CInfo m_info;
    Object* m_object;
    Getter m_getter = nullptr;
    MutableGetter m_mutableGetter = nullptr;
    Core::IEventProvider* m_valueChanged = nullptr;
    const Core::IConstCapture* m_capture = nullptr;
    std::unique_ptr<Core::CEventProvider> m_ownEvent;
    std::unique_ptr<Core::CCapture> m_ownCapture;
};

} // namespace Orvex::DataModel
