#pragma once

// Value objects for the tests of the plug-in's curves and custom properties.
// A test executable that creates them from saved state registers them once:
//     template struct Orvex::Runtime::TStaticFactory<CTestCurve, Orvex::Math::IFunction>;
//     template struct Orvex::Runtime::TStaticFactory<CTestHostedValue,
//                                                    Orvex::DataModel::Objects::IDynamicPropertyValue>;
#include "Orvex/Audio/DSP/AudioInitParams.h"
#include "Orvex/Audio/DSP/IAudioInit.h"
#include "Orvex/Audio/DSP/IAudioSampleRate.h"
#include "Orvex/Audio/Plugin/IMetadataConnect.h"
#include "Orvex/Audio/Plugin/IPreferencesConnect.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/DataModel/Objects/IDelayedPropertyValue.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>
#include <utility>

namespace OrvexTest::Audio
{

// y = a * x + b, saved as "a" and "b"; a value missing from the content
// keeps what the object held, so a read in place and a read into a new
// object differ.
class CTestCurve : public Orvex::Math::IFunction
{
public:
    explicit CTestCurve(double a = 0.0, double b = 0.0) : a(a), b(b) {}

    double Evaluate(double x) const override { return a * x + b; }
    IFunction* Clone() const override { return new CTestCurve(*this); }
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteDouble("a", a) && stream.WriteDouble("b", b);
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        stream.ReadDouble("a", a);
        stream.ReadDouble("b", b);
        return true;
    }

    static const char* GetStaticTypeGUID() { return "{3D5F2A61-8C47-4B0E-A1D9-6E72C4B83F15}"; }

    double a;
    double b;
};

// The background load of hosted values: the handler a loading value was
// connected to, which the test then runs with the final value.
struct SBackgroundLoad
{
    Orvex::Core::TIArgCommand<Orvex::DataModel::Objects::IDynamicPropertyValue*>* handler = nullptr;
};

// The next value made loads in the background through it.
inline std::shared_ptr<SBackgroundLoad>& NextBackgroundLoad()
{
    static std::shared_ptr<SBackgroundLoad> load;
    return load;
}

// A custom property value as a hosted plug-in is one: it takes the host's
// audio settings, sample rate, preferences and its property's metadata, and
// remembers what it got. Its saved content is "level".
class CTestHostedValue : public Orvex::DataModel::Objects::IDynamicPropertyValue,
                         public Orvex::DataModel::Objects::IDelayedPropertyValue,
                         public Orvex::Audio::DSP::IAudioInit,
                         public Orvex::Audio::DSP::IAudioSampleRate,
                         public Orvex::Audio::Plugin::IMetadataConnect,
                         public Orvex::Audio::Plugin::IPreferencesConnect
{
public:
    explicit CTestHostedValue(double level = 0.0) : level(level), load(std::exchange(NextBackgroundLoad(), nullptr)) {}

    const void* GetObject(const char* key) const override
    {
        return const_cast<CTestHostedValue*>(this)->GetObject(key);
    }
    void* GetObject(const char* key) override
    {
        if (key == nullptr)
            return nullptr;
        if (std::strcmp(key, GetStaticTypeGUID()) == 0)
            return this;
        if (load != nullptr && std::strcmp(key, Orvex::Runtime::GUIDs::Interface::IDelayedPropertyValue) == 0)
            return static_cast<IDelayedPropertyValue*>(this);
        if (std::strcmp(key, IAudioInit::GetStaticTypeGUID()) == 0)
            return static_cast<IAudioInit*>(this);
        if (std::strcmp(key, IAudioSampleRate::GetStaticTypeGUID()) == 0)
            return static_cast<IAudioSampleRate*>(this);
        if (std::strcmp(key, IMetadataConnect::GetStaticTypeGUID()) == 0)
            return static_cast<IMetadataConnect*>(this);
        if (std::strcmp(key, IPreferencesConnect::GetStaticTypeGUID()) == 0)
            return static_cast<IPreferencesConnect*>(this);
        return nullptr;
    }
    IDynamicPropertyValue* Clone() const override { return new CTestHostedValue(*this); }
    bool IsEqual(const IDynamicPropertyValue& other) const override
    {
        const auto* same = static_cast<const CTestHostedValue*>(other.GetObject(GetStaticTypeGUID()));
        return same != nullptr && same->level == level;
    }
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteDouble("level", level);
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        return stream.ReadDouble("level", level) || stream.IsIncremental();
    }

    void SetAudioInit(const Orvex::Audio::DSP::AudioInitParams& settings) override
    {
        init = settings;
        ++initCalls;
    }
    double GetSampleRate() const override { return sampleRate; }
    void SetSampleRate(double rate) override
    {
        sampleRate = rate;
        ++sampleRateSets;
    }
    Orvex::Core::IDisconnect* ConnectHandler(
        Orvex::Core::TIArgCommand<Orvex::DataModel::Objects::IDynamicPropertyValue*>& handler) override
    {
        load->handler = &handler;
        return new CConnection(load, handler);
    }
    bool IsLoading() const override { return load != nullptr && load->handler != nullptr; }
    void ConnectMetadata(Orvex::Runtime::INamedObjectsFactory* source) override { metadata = source; }
    void DisconnectMetadata() override { metadata = nullptr; }
    void ConnectPreferences(Orvex::Runtime::INamedObjectsFactory* source) override { preferences = source; }
    void DisconnectPreferences() override { preferences = nullptr; }

    static const char* GetStaticTypeGUID() { return "{A47C0E92-5B13-4F6D-8E20-91D3B6C5F7A8}"; }

    double level;
    Orvex::Audio::DSP::AudioInitParams init;
    int initCalls = 0;
    double sampleRate = 0.0;
    int sampleRateSets = 0;
    Orvex::Runtime::INamedObjectsFactory* metadata = nullptr;
    Orvex::Runtime::INamedObjectsFactory* preferences = nullptr;
    // Shared with copies; null for a value that is complete at once.
    std::shared_ptr<SBackgroundLoad> load;

private:
    class CConnection : public Orvex::Core::IDisconnect
    {
    public:
        CConnection(std::shared_ptr<SBackgroundLoad> load,
                    Orvex::Core::TIArgCommand<Orvex::DataModel::Objects::IDynamicPropertyValue*>& handler)
            : m_load(std::move(load)), m_handler(&handler)
        {
        }
        ~CConnection() override { Disconnect(); }
        void Disconnect() override
        {
            if (m_load->handler == m_handler)
                m_load->handler = nullptr;
        }

    private:
        std::shared_ptr<SBackgroundLoad> m_load;
        Orvex::Core::TIArgCommand<Orvex::DataModel::Objects::IDynamicPropertyValue*>* m_handler;
    };
};

} // namespace OrvexTest::Audio
