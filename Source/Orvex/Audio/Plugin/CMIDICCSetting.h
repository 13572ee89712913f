#pragma once

#include "Orvex/Audio/Plugin/CMIDIEventSetting.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Serialization/ISerializable.h"

#include <atomic>
#include <cstdint>

namespace Orvex::Audio::Plugin
{

// One MIDI CC mapping with its stored form. Copies take the values, never the
// connected commands, and raise no event.
class CMIDICCSetting : public CMIDIEventSetting,
                       public virtual IMIDICCSetting,
                       public virtual Serialization::ISerializable
{
public:
    static constexpr std::int32_t kVersion = 3;
    static constexpr int kLinearCurve = 6;
    static constexpr int kCurveCount = 13;
    static constexpr int kTypeCount = 3;
    // The stored names of the curve and type codes; null outside their range.
    static const char* GetCurveName(int curve);
    static const char* GetTypeName(int type);

    // automationEnabled: both the automation flag and the value it takes when
    // a setting older than version 3 is read.
    explicit CMIDICCSetting(bool automationEnabled = false);
    CMIDICCSetting(const CMIDICCSetting& other);
    explicit CMIDICCSetting(const IMIDICCSetting& other);
    CMIDICCSetting& operator=(const CMIDICCSetting& other);
    ~CMIDICCSetting() override;

    void SetAutomationEnabled(bool enabled) override;
    bool IsAutomationEnabled() const override { return m_automationEnabled.load(); }
    int GetCurve() const override { return m_curve; }
    void SetCurve(int curve) override;
    double GetMin() const override { return m_min; }
    void SetMin(double min) override;
    double GetMax() const override { return m_max; }
    void SetMax(double max) override;
    bool IsDefaultAutomationEnabled() const { return m_defaultAutomationEnabled; }

    // The nine keys in order; false when a code has no stored name (that key
    // is left out, the others are still written).
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Missing keys leave their members; one changed event when anything
    // changed. True only when every read and name match succeeded.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    bool SameValues(const CMIDICCSetting& other) const;

    // Read by a player's audio thread (output automation) while the main
    // thread may restore a state.
    std::atomic<bool> m_automationEnabled;
    bool m_defaultAutomationEnabled;
    double m_min = 0.0;
    double m_max = 0.0;
    std::int32_t m_curve = kLinearCurve;
};

// The setting of an input parameter: automation takes part by default.
class CInputMIDICCSetting : public CMIDICCSetting
{
public:
    CInputMIDICCSetting() : CMIDICCSetting(true) {}
};

} // namespace Orvex::Audio::Plugin
