#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/System/CMTEventProvider.h"
#include "Platform/PluginFormats/Vst3.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::Audio::VST3Host
{

// UTF-16 text of a fixed field (128 characters, perhaps without a NUL) as UTF-8.
std::string VST3TextToUTF8(const Steinberg::char16* text, std::size_t count = 128);

class CVST3HostParamAdapter;

// The 0..1 position of a hosted parameter: its normalised value.
class CVST3PositionMapper : public DataModel::Objects::IParamPositionMapper
{
public:
    explicit CVST3PositionMapper(const CVST3HostParamAdapter* parameter) : m_parameter(parameter) {}
    double ValueToPosition(double value) const override;
    double PositionToValue(double position) const override;
    DataModel::Objects::IParamPositionMapper* Clone() const override { return new CVST3PositionMapper(m_parameter); }

private:
    const CVST3HostParamAdapter* m_parameter;
};

// The description of a hosted parameter, in the controller's plain units.
class CVST3ParamInfoAdapter : public virtual DataModel::Objects::IConstParamInfo,
                              public virtual DataModel::Objects::IParamValueToText
{
public:
    explicit CVST3ParamInfoAdapter(const CVST3HostParamAdapter* parameter);

    const char* GetName() const override { return m_name.c_str(); }
    const char* GetComment() const override { return m_comment.c_str(); }
    const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override { return nullptr; }
    Core::IEventProvider& GetEventProvider() const override { return m_infoChanged; }

    // Step count 1: boolean; 0: real; any other: integer.
    int GetValueType() const override;
    const char* GetUnit() const override { return m_unit.c_str(); }
    const DataModel::Objects::IParamValueToText& GetValueToText() const override { return *this; }
    const DataModel::Objects::IParamPositionMapper& GetPositionMapper() const override { return m_mapper; }
    double GetMin() const override;
    double GetDefault() const override;
    double GetMax() const override;

    void ValueToText(double value, char** out) const override;
    bool TextToValue(const char* text, double* out) const override;
    DataModel::Objects::IParamValueToText* Clone() const override { return new CVST3ParamInfoAdapter(m_parameter); }

    void SetTexts(const std::string& name, const std::string& unit);

private:
    const CVST3HostParamAdapter* m_parameter;
    std::string m_unit;
    std::string m_name;
    std::string m_comment;
    mutable Core::CEventProvider m_infoChanged;
    CVST3PositionMapper m_mapper;
};

// One controller parameter as a capture object of plain values. Setting it
// sends the normalised value to the controller and stores it in the value
// slot the processor reads; edits the host itself caused never notify twice.
// GUI or host thread; OnControllerEdit from the controller's callbacks.
class CVST3HostParamAdapter : public virtual DataModel::ICaptureParam
{
public:
    CVST3HostParamAdapter(Steinberg::Vst::IEditController* controller, std::int32_t index,
                          std::atomic<double>* valueSlot);
    CVST3HostParamAdapter(const CVST3HostParamAdapter&) = delete;
    CVST3HostParamAdapter& operator=(const CVST3HostParamAdapter&) = delete;

    double GetValue() const override;
    // The current value sends nothing and notifies nobody.
    void SetValue(double value) override;
    Core::IEventProvider& GetValueChangedEvent() const override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCapture; }
    bool IsCaptured() const override { return m_captured.load() == 1; }
    void BeginCapture() override;
    void EndCapture() override;
    const DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }
    char* GetValueAsString() const override;
    bool SetValueFromString(const char* text) override;

    // Sends a plain value without comparing or notifying (the processor's SetParameter).
    void SetPlainValue(double value);
    // From the controller: notifies unless the host's own send is under way.
    void OnControllerEdit();
    void Disconnect();

    std::int32_t GetIndex() const { return m_index; }
    const Steinberg::Vst::ParameterInfo& GetParameterInfo() const { return m_parameterInfo; }
    Steinberg::Vst::IEditController* GetController() const { return m_controller; }
    double ToPlain(double normalized) const;
    double ToNormalized(double plain) const;

private:
    std::int32_t m_index;
    Steinberg::Vst::ParameterInfo m_parameterInfo{};
    Steinberg::Vst::IEditController* m_controller;
    mutable System::CMTEventProvider m_valueChanged;
    mutable System::CMTEventProvider m_beginCapture;
    mutable System::CMTEventProvider m_endCapture;
    std::atomic<std::int32_t> m_captured{0};
    std::atomic<std::int32_t> m_notifyGuard{0};
    CVST3ParamInfoAdapter m_info;
    std::atomic<double>* m_valueSlot;
};

// A controller's parameters: every one keeps its normalised value in the
// shared slots (read by the processor on the audio thread, lock-free), the
// collection exposes those up to the last automatable one.
class CVST3HostParamsAdapter : public Containers::IVector<DataModel::ICaptureParam>
{
public:
    // Null gives an empty collection.
    explicit CVST3HostParamsAdapter(Steinberg::Vst::IEditController* controller);
    ~CVST3HostParamsAdapter() override;
    CVST3HostParamsAdapter(const CVST3HostParamsAdapter&) = delete;
    CVST3HostParamsAdapter& operator=(const CVST3HostParamsAdapter&) = delete;

    std::int32_t GetCount() const override { return m_count; }
    DataModel::ICaptureParam* GetAt(std::int32_t index) override { return Find(index); }
    const DataModel::ICaptureParam* GetAt(std::int32_t index) const override { return Find(index); }

    // Any controller parameter (also beyond GetCount); null outside.
    CVST3HostParamAdapter* Find(std::int32_t index) const;
    std::int32_t GetAllCount() const { return static_cast<std::int32_t>(m_adapters.size()); }
    std::int32_t IndexOfAutomatableID(Steinberg::Vst::ParamID id) const;
    std::int32_t IndexOfID(Steinberg::Vst::ParamID id) const;
    // The ID of parameter i, -1 when its info could not be read.
    std::int64_t GetID(std::int32_t index) const;
    double GetNormalized(std::int32_t index) const;
    // The component handler's performEdit.
    void OnControllerEdit(Steinberg::Vst::ParamID id, double normalized);
    void Disconnect();

private:
    std::unique_ptr<std::atomic<double>[]> m_values;
    std::vector<std::int64_t> m_ids;
    Steinberg::Vst::IEditController* m_controller;
    std::map<Steinberg::Vst::ParamID, std::int32_t> m_automatableIndex;
    std::map<Steinberg::Vst::ParamID, std::int32_t> m_allIndex;
    std::int32_t m_count = 0;
    std::vector<std::unique_ptr<CVST3HostParamAdapter>> m_adapters;
};

} // namespace Orvex::Audio::VST3Host
