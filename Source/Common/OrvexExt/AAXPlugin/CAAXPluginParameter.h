#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Objects/ParamPositionMapping.h"
#include "Platform/PluginFormats/AaxParameter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Orvex::DataModel::Objects
{
class IParamValueToText;
}

namespace OrvexExt::AAXPlugin
{

class CAAXPluginParameter;

// Which output parameters the host records as automation.
class IAAXOutputAutomation
{
public:
    virtual bool IsOutputAutomated(std::int32_t index) const = 0;

protected:
    ~IAAXOutputAutomation() = default;
};

// One plug-in parameter as the internals and the skin see the host's side:
// a capture parameter whose edits travel to its AAX parameter (and so to the
// host) and whose host values come back from it. Without an AAX parameter it
// ignores both.
class CAAXPluginParamAdapter : public Orvex::DataModel::Objects::CMTCaptureParam
{
public:
    // Bound to a parameter's description and current value; the ID is the
    // prefix followed by the parameter's name.
    CAAXPluginParamAdapter(const Orvex::DataModel::Objects::IConstParamInfo& info, double value, const char* prefix);

    // The plug-in's write: through the AAX parameter to the host.
    void SetValue(double value) override;
    void BeginCapture() override;
    void EndCapture() override;
    // The host's value, normalised: taken when it lands on another 32-bit
    // step and maps to another real value.
    void OnHostValue(double normalized);
    // An output's write: the AAX parameter follows without automation.
    void SetValueFromPlugin(double value);
    // Stores without telling the AAX parameter.
    void StoreQuietly(double value) { StoreValue(value); }

    double RealToNormalized(double value) const;
    double NormalizedToReal(double normalized) const;
    const Orvex::DataModel::Objects::ParamMappingRange& GetRange() const { return m_range; }
    const char* GetIDText() const { return m_id.GetString(); }
    void SetIDText(const char* text) { m_id.Assign(text); }
    void SetParameter(CAAXPluginParameter* parameter) { m_parameter.store(parameter, std::memory_order_release); }
    CAAXPluginParameter* GetParameter() const { return m_parameter.load(std::memory_order_acquire); }
    // Makes this output `slot` of that policy.
    // Off: the plug-in's writes update the AAX parameter without asking the
    // host to record them (a restored state).
    void EnableHostRequests(bool enable) { m_hostRequests.store(enable, std::memory_order_relaxed); }
    void SetOutputAutomation(const IAAXOutputAutomation* outputs, std::int32_t slot)
    {
        m_outputs = outputs;
        m_slot = slot;
    }

private:
    std::atomic<bool> m_hostRequests{true};
    const IAAXOutputAutomation* m_outputs = nullptr;
    std::int32_t m_slot = 0;
    Orvex::DataModel::Objects::ParamMappingRange m_range;
    Orvex::Core::CCharString m_id;
    std::atomic<CAAXPluginParameter*> m_parameter{nullptr};
};

// The adapters of one side, as the internals' host parameters.
class CAAXPluginParamsAdapter : public Orvex::Containers::IVector<Orvex::DataModel::ICaptureParam>
{
public:
    using Infos = Orvex::Containers::IConstVector<Orvex::DataModel::Objects::IConstParamInfo>;
    using Values = Orvex::Containers::IConstVector<Orvex::DataModel::ICaptureParam>;

    // One adapter per description; the values (when given) are the initial
    // ones, else the defaults.
    void Attach(const Infos& infos, const Values* values, const char* prefix);
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_adapters.size()); }
    const Orvex::DataModel::ICaptureParam* GetAt(std::int32_t index) const override { return Find(index); }
    Orvex::DataModel::ICaptureParam* GetAt(std::int32_t index) override { return Find(index); }
    CAAXPluginParamAdapter* Find(std::int32_t index) const
    {
        return index >= 0 && index < GetCount() ? m_adapters[static_cast<std::size_t>(index)].get() : nullptr;
    }
    void EnableHostRequests(bool enable)
    {
        for (const auto& adapter : m_adapters)
            adapter->EnableHostRequests(enable);
    }

private:
    std::vector<std::unique_ptr<CAAXPluginParamAdapter>> m_adapters;
};

// The output side, which the host only reads.
class CAAXPluginConstParamsAdapter : public CAAXPluginParamsAdapter
{
};

// Normalised and real values through the adapter's description and range.
class CAAXCustomTaperDelegate : public AAX_ITaperDelegate<double>
{
public:
    explicit CAAXCustomTaperDelegate(const CAAXPluginParamAdapter& adapter) : m_adapter(adapter) {}
    CAAXCustomTaperDelegate* Clone() const override { return new CAAXCustomTaperDelegate(m_adapter); }
    double GetMaximumValue() const override;
    double GetMinimumValue() const override;
    double ConstrainRealValue(double value) const override;
    double NormalizedToReal(double normalized) const override { return m_adapter.NormalizedToReal(normalized); }
    double RealToNormalized(double real) const override { return m_adapter.RealToNormalized(real); }

private:
    const CAAXPluginParamAdapter& m_adapter;
};

// Values and texts through the description's converter, the unit appended.
class CAAXPluginDisplayDelegate : public AAX_IDisplayDelegate<double>
{
public:
    // The converter is cloned; null shows nothing.
    CAAXPluginDisplayDelegate(const Orvex::DataModel::Objects::IParamValueToText* converter, const char* unit);
    ~CAAXPluginDisplayDelegate() override;
    CAAXPluginDisplayDelegate* Clone() const override;
    bool ValueToString(double value, std::int32_t maxLength, AAX_CString* text) const override;
    bool ValueToString(double value, AAX_CString* text) const override;
    bool StringToValue(const AAX_CString& text, double* value) const override;

private:
    std::unique_ptr<Orvex::DataModel::Objects::IParamValueToText> m_converter;
    std::string m_unit;
};

// The AAX parameter over one adapter. Its names are read and renamed under
// its lock: the host reads them from its threads while a restored state
// renames them.
class CAAXPluginParameter : public AAX_CParameter<double>
{
public:
    static constexpr std::int32_t kRealSteps = 1024;

    CAAXPluginParameter(CAAXPluginParamAdapter& adapter, const char* prefix);

    AAX_CString Name() const override;
    AAX_CString ShortenedName(std::int32_t length) const override;
    void UpdateNormalizedValue(double normalized) override;
    // The same without telling the host's automation.
    void UpdateNormalizedValueSilently(double normalized);
    // True when the names changed.
    bool SetNamesFromInfo(const char* name, const char* prefix);

    // 2 for switches, the count of integers, else 1024.
    static std::int32_t StepsOf(const Orvex::DataModel::Objects::IConstParamInfo& info);

private:
    CAAXPluginParamAdapter& m_adapter;
    mutable std::mutex m_namesLock;
    bool m_shortenedNamesSet = false;
};

} // namespace OrvexExt::AAXPlugin
