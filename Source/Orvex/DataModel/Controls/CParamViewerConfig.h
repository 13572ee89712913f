#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/IParamViewerConfig.h"

#include <cstdint>

namespace Orvex::DataModel::Controls
{

// The viewer configuration of one parameter axis: the range and value type of
// the connected description, and what the skin adds (reverse, log scale,
// response curve, zoom window and offset, discrete positions that may grow
// with the zoom). Every result is finite where its inputs are: a range whose
// logarithm cannot be taken maps to the start, and the int32 results
// saturate. GUI thread only; nothing is locked.
class CParamViewerConfig : public virtual IParamViewerConfig, public virtual IReverse, public virtual Core::IDisconnect
{
public:
    explicit CParamViewerConfig(const Objects::IConstParamInfo* info = nullptr);
    ~CParamViewerConfig() override;

    CParamViewerConfig(const CParamViewerConfig&) = delete;
    CParamViewerConfig& operator=(const CParamViewerConfig&) = delete;

    // The only writer of the positions count; derived classes may bound it
    // further.
    virtual void ApplyPositionsCount(std::int32_t count);

    // IParamViewerConfig
    const Objects::IConstParamInfo* GetParamInfo() const override { return m_info; }
    void SetCurveFunctions(const Math::IFunction* curve, const Math::IFunction* counterpart) override;
    void SetResponseCurve(std::int32_t code) override;
    void SetLogScale(bool logScale) override;
    void SetUseParamCurve(bool useParamCurve) override;
    void SetZoom(double zoom) override;
    double GetZoom() const override { return m_zoom; }
    void SetOffset(double offset) override;
    double GetOffset() const override { return m_offset; }
    void SetPositionsZoomEnabled(bool enabled) override;
    bool IsPositionsZoomEnabled() const override { return m_positionsZoomEnabled; }
    void SetPositionsZoomBaseFactor(std::int32_t factor) override;
    void SetMaxPositionsZoom(std::int32_t maxZoom) override;
    void SetPositionsCount(std::int32_t count) override;
    std::int32_t GetPositionsCount() const override { return m_positionsCount; }
    std::int32_t GetTotalPositionsCount() const override;
    double GetZoomedPositionsCount() const override;
    void ResetPositionsCount() override;
    double GetDefaultPosition(bool clamp) const override;
    double GetStartPosition(bool clamp) const override;
    double GetEndPosition(bool clamp) const override;
    double ValueToPosition(double value, bool clamp) const override;
    double PositionToValue(double position) const override;
    Core::IEventProvider& GetChangedEvent() const override { return m_changedEvent; }
    Core::IEventProvider& GetZoomChangedEvent() const override { return m_zoomChangedEvent; }
    Core::IEventProvider& GetOffsetChangedEvent() const override { return m_offsetChangedEvent; }
    Core::IEventProvider& GetInfoChangedEvent() const override { return m_infoChangedEvent; }

    // IReverse
    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return m_reverse; }
    Core::IEventProvider& GetReverseChangedEvent() const override { return m_reverseChangedEvent; }

    // IDisconnect: forgets the description without notifying.
    void Disconnect() override;

    // Connects a description (or none); connecting one re-reads it and
    // notifies the changed and then the info-changed event; connecting none
    // in place of one notifies the info-changed event only.
    void SetParamInfo(const Objects::IConstParamInfo* info);

    bool IsLogScale() const { return m_logScale; }
    bool GetUseParamCurve() const { return m_useParamCurve; }
    double GetPositionsZoomBaseFactor() const { return m_positionsZoomBaseFactor; }
    double GetMaxPositionsZoom() const { return m_maxPositionsZoom; }

private:
    std::int32_t GetNaturalPositionsCount() const;
    double GetPositionsZoomFactor() const;
    double NormalizeValue(double value) const;
    double DenormalizeValue(double normalized) const;
    void UpdateFromInfo();
    void ConnectInfoCommand(bool connect);

    std::int32_t m_positionsCount = -1;
    bool m_reverse = false;
    bool m_logScale = false;
    const Objects::IConstParamInfo* m_info = nullptr;
    mutable Core::CEventProvider m_reverseChangedEvent;
    mutable Core::CEventProvider m_zoomChangedEvent;
    mutable Core::CEventProvider m_offsetChangedEvent;
    mutable Core::CEventProvider m_changedEvent;
    mutable Core::CEventProvider m_infoChangedEvent;
    const Math::IFunction* m_curve = nullptr;
    const Math::IFunction* m_counterpart = nullptr;
    double m_zoom = 1.0;
    double m_offset = 0.0;
    double m_positionsZoomBaseFactor = 1.0;
    double m_maxPositionsZoom = -1.0;
    double m_min = 0.0;
    double m_max = 0.0;
    double m_inverseSpan = 0.0;
    double m_inverseLogRatio = 0.0;
    double m_ratio = 0.0;
    double m_zoomShift = 0.0;
    double m_inverseZoom = 1.0;
    Core::TCommand<CParamViewerConfig> m_infoCommand;
    bool m_positionsZoomEnabled = false;
    bool m_useParamCurve = true;
};

} // namespace Orvex::DataModel::Controls
