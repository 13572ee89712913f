#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/DSP/IAudioInit.h"
#include "Orvex/Audio/DSP/IAudioSampleRate.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBaseHelpers.h"
#include "Orvex/Audio/Plugin/CDSPStateProperty.h"
#include "Orvex/Audio/Plugin/ConnectHostInterfaces.h"
#include "Orvex/System/CThread.h"
#include "Orvex/System/GUI/CMainThreadInvoker.h"

namespace Orvex::Audio::Plugin
{

void CAudioPluginInternalsBase::ConnectInputCustomProperties()
{
    for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        auto& property = *m_inputCustomProperties.GetElement(i);
        // What the initialiser factory makes, kept as its own class.
        auto& init = *m_customPropertyInits.emplace_back(std::make_unique<CAudioPluginCustomPropertyInit>(*this));
        init.Connect(property.GetInfo());
        // The held value is shared and stays as it is: a connected copy
        // replaces it. There is no set-up to hand over yet.
        property.Lock();
        DataModel::Objects::IDynamicPropertyValue* value = property.GetValue().Clone();
        property.Unlock();
        ConnectHostInterfaces(*value, &property.GetInfo(), nullptr, nullptr);
        property.ReplaceObject(value);
        m_delayLoadHandlers.push_back(std::make_unique<DelayLoadHandler>(&property, nullptr));
    }
}

// The values let go of what the instance handed them (their property's
// metadata) before it goes away.
void CAudioPluginInternalsBase::DisconnectInputCustomProperties()
{
    for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        auto& property = *m_inputCustomProperties.GetElement(i);
        property.Lock();
        // Connections are no part of the value that blocks read.
        auto& value = const_cast<DataModel::Objects::IDynamicPropertyValue&>(property.GetValue());
        DisconnectHostInterfaces(value, true);
        property.Unlock();
    }
    m_customPropertyInits.clear();
}

void CAudioPluginInternalsBase::ResetInputCustomProperty(std::int32_t index)
{
    auto& property = *m_inputCustomProperties.GetElement(index);
    DataModel::Objects::IDynamicPropertyValue* value = property.GetInfo().GetDefaultValue().Clone();
    if (static_cast<std::size_t>(index) < m_customPropertyInits.size())
        m_customPropertyInits[static_cast<std::size_t>(index)]->Execute(value);
    property.StoreObject(value);
}

// Values that stand for processors (hosted plug-ins) learn the new set-up.
// The held value is shared with the blocks, so a prepared copy replaces it;
// the stores take their own lock before the parameters lock, as every store
// does.
void CAudioPluginInternalsBase::PrepareInputCustomProperties(double sampleRate)
{
    using Value = DataModel::Objects::IDynamicPropertyValue;
    const DSP::AudioInitParams settings = GetAudioInitParams();
    for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        auto& property = *m_inputCustomProperties.GetElement(i);
        property.Lock();
        const Value& held = property.GetValue();
        const bool prepares = held.GetObject(DSP::IAudioSampleRate::GetStaticTypeGUID()) != nullptr ||
                              held.GetObject(DSP::IAudioInit::GetStaticTypeGUID()) != nullptr;
        std::unique_ptr<Value> copy(prepares ? held.Clone() : nullptr);
        property.Unlock();
        if (!copy)
            continue;
        auto* rate = static_cast<DSP::IAudioSampleRate*>(copy->GetObject(DSP::IAudioSampleRate::GetStaticTypeGUID()));
        const bool rateChanged = rate != nullptr && rate->GetSampleRate() != sampleRate;
        if (rateChanged)
            rate->SetSampleRate(sampleRate);
        auto* init = static_cast<DSP::IAudioInit*>(copy->GetObject(DSP::IAudioInit::GetStaticTypeGUID()));
        if (init != nullptr)
            init->SetAudioInit(settings);
        if (init != nullptr || rateChanged)
            property.ReplaceObject(copy.release());
    }
}

DataModel::ICaptureCustomProperty* CAudioPluginInternalsBase::CreateCustomProperty()
{
    if (!m_filterHasInternalState || m_filter == nullptr)
        return nullptr;
    return new CDSPStateProperty(m_filter, &m_filterStateLock);
}

void CAudioPluginInternalsBase::OnCustomPropertyTimer()
{
    if (m_options.customPropertyUpdatesOnMainThread)
    {
        SweepRetiredInputs(false);
        m_mainThreadInvoker->InvokeAsync(m_mainThreadWork.Wrap(m_customPropertyRefreshCommand), true);
    }
    else
        SweepRetiredInputs(true);
}

void CAudioPluginInternalsBase::SweepRetiredInputs(bool customProperties)
{
    auto sweep = [](auto& objects) {
        for (std::int32_t i = 0; i < objects.GetCount(); ++i)
            objects.GetElement(i)->ReleaseRetiredItems();
    };
    sweep(m_inputStrings);
    sweep(m_inputCurves);
    sweep(m_inputSurfaces);
    if (customProperties)
        sweep(m_inputCustomProperties);
}

bool CAudioPluginInternalsBase::HasRetiredInputs() const
{
    const auto any = [](const auto& objects) {
        for (std::int32_t i = 0; i < objects.GetCount(); ++i)
            if (objects.GetElement(i)->GetRetiredCount() != 0)
                return true;
        return false;
    };
    return any(m_inputStrings) || any(m_inputCurves) || any(m_inputSurfaces) || any(m_inputCustomProperties);
}

void CAudioPluginInternalsBase::RefreshCustomProperties()
{
    const std::uint32_t thread = System::CThread::GetCurrentThreadId();
    for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        auto& object = *m_inputCustomProperties.GetElement(i);
        object.SetOwnerThread(thread);
        object.ReleaseRetiredItems();
    }
}

} // namespace Orvex::Audio::Plugin
