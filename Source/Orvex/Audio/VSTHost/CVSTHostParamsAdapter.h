#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Objects/CLinearPositionMapper.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/System/CMTEventProvider.h"
#include "Platform/PluginFormats/Vst2.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::Audio::VSTHost
{

class CVSTHostParamAdapter;

// A hosted effect's parameter as a capture object: its value is the effect's
// own normalised 0..1 value. Every change, from the system or from the
// effect's editor, goes through the host callback, so both raise the same
// events. GetValue and SetValue call the effect on the caller's thread; the
// events are multi-thread providers, since effects report automation from
// threads of their own.
class CVSTHostParamAdapter : public virtual DataModel::ICaptureParam
{
public:
    // The description and value-to-text converter of one parameter.
    class CVSTParamInfoAdapter : public virtual DataModel::Objects::IConstParamInfo,
                                 public virtual DataModel::Objects::IParamValueToText
    {
    public:
        explicit CVSTParamInfoAdapter(const CVSTHostParamAdapter* parameter);

        const char* GetName() const override { return m_name.c_str(); }
        const char* GetComment() const override { return ""; }
        const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override { return nullptr; }
        Core::IEventProvider& GetEventProvider() const override { return m_infoChanged; }

        int GetValueType() const override { return DataModel::Objects::kParamReal; }
        const char* GetUnit() const override { return m_unit.c_str(); }
        const DataModel::Objects::IParamValueToText& GetValueToText() const override { return *this; }
        const DataModel::Objects::IParamPositionMapper& GetPositionMapper() const override { return m_mapper; }
        double GetMin() const override { return 0.0; }
        double GetDefault() const override { return 0.0; }
        double GetMax() const override { return 1.0; }

        void ValueToText(double value, char** out) const override;
        bool TextToValue(const char* text, double* out) const override;
        // A new converter over the same parameter in its first state (percent
        // texts, no extension, no name); not refreshed.
        DataModel::Objects::IParamValueToText* Clone() const override;

        void Refresh();
        void SetExtensionMode(bool on) { m_extensionMode = on; }
        bool IsPercentMode() const { return m_percentMode; }

    private:
        bool m_extensionMode = false;
        const CVSTHostParamAdapter* m_parameter;
        std::string m_unit;
        std::string m_name;
        mutable Core::CEventProvider m_infoChanged;
        DataModel::Objects::CLinearPositionMapper m_mapper{DataModel::Objects::kParamReal, 0.0, 1.0};
        bool m_percentMode = true;
    };

    CVSTHostParamAdapter(AEffect* effect, audioMasterCallback host, std::int32_t index);
    CVSTHostParamAdapter(const CVSTHostParamAdapter&) = delete;
    CVSTHostParamAdapter& operator=(const CVSTHostParamAdapter&) = delete;

    double GetValue() const override;
    // An equal value (as a float) sends nothing; a new one is set and then
    // reported to the host as automation, which raises the value-changed event.
    void SetValue(double value) override;
    Core::IEventProvider& GetValueChangedEvent() const override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCapture; }
    bool IsCaptured() const override { return m_captured.load(std::memory_order_acquire); }
    void BeginCapture() override;
    void EndCapture() override;
    const DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }
    char* GetValueAsString() const override;
    bool SetValueFromString(const char* text) override;

    void SetExtensionMode(bool on);
    std::int32_t GetIndex() const { return m_index; }
    AEffect* GetEffect() const { return m_effect; }
    const std::string& GetLabel() const { return m_label; }

    // From the host callback, on whatever thread the effect calls it.
    void OnAutomate() { m_valueChanged.Notify(); }
    void OnBeginEdit();
    void OnEndEdit();

private:
    std::int32_t m_index;
    AEffect* m_effect;
    mutable System::CMTEventProvider m_valueChanged;
    mutable System::CMTEventProvider m_beginCapture;
    mutable System::CMTEventProvider m_endCapture;
    std::atomic<bool> m_captured{false};
    audioMasterCallback m_host;
    CVSTParamInfoAdapter m_info;
    std::string m_label;
};

// The parameters of one effect, element i for parameter i.
class CVSTHostParamsAdapter : public Containers::IVector<DataModel::ICaptureParam>
{
public:
    CVSTHostParamsAdapter(AEffect* effect, audioMasterCallback host);

    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_parameters.size()); }
    DataModel::ICaptureParam* GetAt(std::int32_t index) override { return Find(index); }
    const DataModel::ICaptureParam* GetAt(std::int32_t index) const override { return Find(index); }

    // Null outside 0 .. count - 1.
    CVSTHostParamAdapter* Find(std::int32_t index) const
    {
        return index >= 0 && index < GetCount() ? m_parameters[static_cast<std::size_t>(index)].get() : nullptr;
    }
    void SetExtensionMode(bool on);

private:
    std::vector<std::unique_ptr<CVSTHostParamAdapter>> m_parameters;
};

// The effect's dispatcher with a text buffer: zeroed before the call, its
// last byte forced to NUL after it, so an effect that writes past its limit
// or forgets the terminator never makes the host read past the buffer.
struct VSTTextBuffer
{
    static constexpr std::size_t kSize = 257;
    char text[kSize] = {};
    VstIntPtr Ask(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, float opt = 0.0F);
    bool IsEmpty() const { return text[0] == '\0'; }
};

} // namespace Orvex::Audio::VSTHost
