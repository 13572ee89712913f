#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/IUpdate.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CParamViewerConfig.h"
#include "Orvex/DataModel/Core/IConstCapture.h"
#include "Orvex/DataModel/Core/TIConnect.h"

namespace Orvex::DataModel::Controls
{

// What the curve and surface viewers share: a bound function object (not
// owned), one viewer configuration per axis fed by the object's axis
// descriptions, and the events that tell a display to redraw. Any axis
// configuration change notifies the axes-changed event, then the changed
// event; an axis zoom change the zoom-changed event. The object's captures
// are relayed. GUI thread only.
template <typename IObject, int AxisCount>
class TFunctionViewer : public virtual Core::IConstCapture,
                        public virtual Core::IUpdate,
                        public virtual Core::IDisconnect,
                        public virtual Core::TIConnect<IObject>
{
public:
    TFunctionViewer(const TFunctionViewer&) = delete;
    TFunctionViewer& operator=(const TFunctionViewer&) = delete;

    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCaptureEvent; }
    bool IsCaptured() const override { return m_object != nullptr && m_object->IsCaptured(); }
    void Update() override { m_changedEvent.Notify(); }
    void Connect(IObject& object) override { Bind(&object); }
    void Disconnect() override { Bind(nullptr); }

protected:
    TFunctionViewer()
        : m_updateRelay(this, &TFunctionViewer::Update), m_beginRelay(this, &TFunctionViewer::OnBeginCapture),
          m_endRelay(this, &TFunctionViewer::OnEndCapture), m_axesRelay(this, &TFunctionViewer::OnAxisChanged),
          m_zoomRelay(this, &TFunctionViewer::OnZoomChanged)
    {
        for (CParamViewerConfig& axis : m_axes)
        {
            axis.GetChangedEvent().Connect(m_axesRelay);
            axis.GetZoomChangedEvent().Connect(m_zoomRelay);
        }
    }

    ~TFunctionViewer() override
    {
        ConnectRelays(false);
        for (CParamViewerConfig& axis : m_axes)
        {
            axis.GetChangedEvent().DisconnectAll(&m_axesRelay);
            axis.GetZoomChangedEvent().DisconnectAll(&m_zoomRelay);
        }
    }

    // The object's axis descriptions go to the configurations, each of which
    // notifies; with null the configurations forget theirs silently.
    void Bind(const IObject* object)
    {
        ConnectRelays(false);
        m_object = object;
        if (m_object == nullptr)
        {
            for (CParamViewerConfig& axis : m_axes)
                axis.Disconnect();
            return;
        }
        ConnectRelays(true);
        const auto& info = m_object->GetInfo();
        m_axes[0].SetParamInfo(&info.GetXParamInfo());
        m_axes[1].SetParamInfo(&info.GetYParamInfo());
        if constexpr (AxisCount == 3)
            m_axes[2].SetParamInfo(&info.GetZParamInfo());
        OnBound();
    }

    // Runs after a connection to an object; nothing here.
    virtual void OnBound() {}

    void ResetAxesPositionsCounts()
    {
        for (CParamViewerConfig& axis : m_axes)
            axis.ResetPositionsCount();
    }

    void NotifyAxesChanged()
    {
        m_axesChangedEvent.Notify();
        m_changedEvent.Notify();
    }

    const IObject* m_object = nullptr;
    // X, Y, then Z.
    CParamViewerConfig m_axes[AxisCount];
    mutable Core::CEventProvider m_changedEvent;
    mutable Core::CEventProvider m_axesChangedEvent;
    mutable Core::CEventProvider m_zoomChangedEvent;

private:
    void ConnectRelays(bool connect)
    {
        if (m_object == nullptr)
            return;
        struct Link
        {
            Core::IEventProvider& event;
            Core::ICommand& command;
        };
        const Link links[] = {
            {m_object->GetValueChangedEvent(), m_updateRelay},
            {m_object->GetBeginCaptureEvent(), m_beginRelay},
            {m_object->GetEndCaptureEvent(), m_endRelay},
        };
        for (const Link& link : links)
        {
            if (connect)
                link.event.Connect(link.command);
            else
                link.event.DisconnectAll(&link.command);
        }
    }

    void OnBeginCapture() { m_beginCaptureEvent.Notify(); }
    void OnEndCapture() { m_endCaptureEvent.Notify(); }
    void OnAxisChanged()
    {
        // A configuration follows its zoom-changed event with its changed
        // event; a zoom is told to the display through the first only.
        if (m_zoomChanging)
        {
            m_zoomChanging = false;
            return;
        }
        m_axesChangedEvent.Notify();
        m_changedEvent.Notify();
    }
    void OnZoomChanged()
    {
        m_zoomChanging = true;
        m_zoomChangedEvent.Notify();
    }

    mutable Core::CEventProvider m_beginCaptureEvent;
    mutable Core::CEventProvider m_endCaptureEvent;
    Core::TCommand<TFunctionViewer> m_updateRelay;
    Core::TCommand<TFunctionViewer> m_beginRelay;
    Core::TCommand<TFunctionViewer> m_endRelay;
    Core::TCommand<TFunctionViewer> m_axesRelay;
    Core::TCommand<TFunctionViewer> m_zoomRelay;
    bool m_zoomChanging = false;
};

} // namespace Orvex::DataModel::Controls
