#pragma once

#include "Orvex/DataModel/TICaptureObject.h"
#include "Orvex/DataModelProxies/TConstCaptureValueWrapper.h"

namespace Orvex::DataModel
{

// The writable value wrapper: a getter and a setter (taking SetT, returning
// SetR) of any object as a parameter or text of the model. Number writes are
// converted for the setter (see CaptureValueConversion.h: a NaN writes no
// integer, out-of-range numbers saturate). Every write through the wrapper
// notifies the wrapper's own event when it has one, changed or not.
template <typename Object, typename IInfo, typename CInfo, typename GetT, typename SetT, typename SetR = void>
class TCaptureValueWrapper : public TConstCaptureValueWrapper<Object, IInfo, CInfo, GetT>,
                             public virtual TICaptureObject<typename TCaptureKind<IInfo>::ValueType, IInfo>
{
public:
    using Base = TConstCaptureValueWrapper<Object, IInfo, CInfo, GetT>;
    using Kind = typename Base::Kind;
    using T = typename Base::T;
    using Setter = SetR (Object::*)(SetT);

    // The capture given receives BeginCapture and EndCapture and reports the state.
    template <typename TGetter>
    TCaptureValueWrapper(Object* object, TGetter getter, Setter setter, Core::IEventProvider* valueChanged = nullptr,
                         Core::ICapture* capture = nullptr)
        : Base(object, getter, valueChanged, capture), m_setter(setter)
    {
        m_writableCapture = capture != nullptr ? capture : this->GetOwnCapture();
    }

    using Base::GetBeginCaptureEvent;
    using Base::GetEndCaptureEvent;
    using Base::GetInfo;
    using Base::GetValue;
    using Base::GetValueAsString;
    using Base::GetValueChangedEvent;
    using Base::IsCaptured;

    void SetValue(T value) override
    {
        if (Object* object = this->GetWrappedObject())
        {
            if constexpr (std::is_same_v<T, double>)
            {
                SetT argument{};
                if (ValueConversion::FromNumber(value, argument))
                    (object->*m_setter)(argument);
            }
            else
            {
                (object->*m_setter)(value);
            }
        }
        this->NotifyOwnEvent();
    }

    // Numbers: parsed by the description and limited to its range; a text
    // that does not parse changes nothing.
    bool SetValueFromString(const char* text) override { return Kind::SetValueFromString(*this, text); }

    void BeginCapture() override { m_writableCapture->BeginCapture(); }
    void EndCapture() override { m_writableCapture->EndCapture(); }

private:
    Setter m_setter;
    Core::ICapture* m_writableCapture = nullptr;
};

} // namespace Orvex::DataModel
