#pragma once

#include "Orvex/Audio/Plugin/TICaptureObjectFactory.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/DataModel/TICaptureObject.h"
#include "Orvex/DataModel/TIConstCaptureObject.h"

namespace Orvex::Audio::Plugin
{

// One of the plug-in's own input or output objects (a text, curve, surface or
// custom property, as the internals hold it) seen as a model capture object,
// so that a timer proxy can follow it. Include the kind's header. Reads and
// events are the source's; a value read stays valid while the source's lock
// is held, which the proxies do. The source outlives the adapter.
template <typename T, typename IInfo>
class TConstPluginObject : public virtual DataModel::TIConstCaptureObject<T, IInfo>
{
public:
    using Kind = DataModel::TCaptureKind<IInfo>;
    using Source = TIConstCaptureValueFactory<T, IInfo>;

    explicit TConstPluginObject(const Source& source) : m_source(source) {}
    TConstPluginObject(const TConstPluginObject&) = delete;
    TConstPluginObject& operator=(const TConstPluginObject&) = delete;

    Core::IEventProvider& GetValueChangedEvent() const override { return m_source.GetValueChangedEvent(); }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_source.GetBeginCaptureEvent(); }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_source.GetEndCaptureEvent(); }
    bool IsCaptured() const override { return m_source.IsCaptured(); }
    T GetValue() const override { return m_source.GetValue(); }
    const IInfo& GetInfo() const override { return m_source.GetInfo(); }
    char* GetValueAsString() const override { return Kind::ValueToString(GetInfo(), GetValue()); }

private:
    const Source& m_source;
};

// The writable form over an input object: writes and gestures go to it.
template <typename T, typename IInfo>
class TPluginObject : public virtual DataModel::TICaptureObject<T, IInfo>, public TConstPluginObject<T, IInfo>
{
public:
    using Base = TConstPluginObject<T, IInfo>;
    using Source = TICaptureValueFactory<T, IInfo>;

    explicit TPluginObject(Source& source) : Base(source), m_writable(source) {}

    using Base::GetBeginCaptureEvent;
    using Base::GetEndCaptureEvent;
    using Base::GetInfo;
    using Base::GetValue;
    using Base::GetValueAsString;
    using Base::GetValueChangedEvent;
    using Base::IsCaptured;

    void SetValue(T value) override { m_writable.SetValue(value); }
    bool SetValueFromString(const char* text) override { return Base::Kind::SetValueFromString(*this, text); }
    void BeginCapture() override { m_writable.BeginCapture(); }
    void EndCapture() override { m_writable.EndCapture(); }

private:
    Source& m_writable;
};

} // namespace Orvex::Audio::Plugin
