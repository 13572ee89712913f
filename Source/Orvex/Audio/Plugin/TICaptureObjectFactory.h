#pragma once

#include "Orvex/Core/TIConstValueFactory.h"
#include "Orvex/Core/TIValueFactory.h"
#include "Orvex/DataModel/Core/ICapture.h"

namespace Orvex::Audio::Plugin
{

// A model object whose value is an object made by a factory, read side:
// the value, the capture state and the object's description.
template <typename T, typename IInfo>
class TIConstCaptureValueFactory : public virtual Core::TIConstValueFactory<T>, public virtual Core::IConstCapture
{
public:
    virtual const IInfo& GetInfo() const = 0;
};

// The same with the write side: SetValue stores a copy of the value.
template <typename T, typename IInfo>
class TICaptureValueFactory : public virtual TIConstCaptureValueFactory<T, IInfo>,
                              public virtual Core::TIValueFactory<T>,
                              public virtual Core::ICapture
{
};

template <typename T, typename IInfo>
class TIConstCaptureObjectFactory : public virtual TIConstCaptureValueFactory<T, IInfo>
{
public:
    virtual const TIConstCaptureValueFactory<T, IInfo>& GetCaptureObject() const = 0;
};

// StoreObject hands the object itself over: the factory owns it from then on
// (texts are always copied).
template <typename T, typename IInfo, typename TObject>
class TICaptureObjectFactory : public virtual TIConstCaptureObjectFactory<T, IInfo>,
                               public virtual TICaptureValueFactory<T, IInfo>
{
public:
    using TIConstCaptureObjectFactory<T, IInfo>::GetCaptureObject;
    virtual void StoreObject(TObject* object) = 0;
    virtual TICaptureValueFactory<T, IInfo>& GetCaptureObject() = 0;
};

} // namespace Orvex::Audio::Plugin
