#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IConstEnable.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TArgCommandWrapper.h"
#include "Orvex/DataModel/IDisconnectAndPause.h"

#include <memory>
#include <vector>

namespace Orvex::DataModel
{

// Joins any number of source capture objects to any number of targets of one
// kind: a change of any source combines all source values (Update) into
// every target; a capture on any source is passed on to the targets. An
// object may be on both lists; the link never writes back into the source
// whose change it is handling and is not re-entered by its own writes.
// Nothing is owned but the per-source commands. Runs on the model's thread.
template <typename TSource, typename TTarget>
class TMultipleCaptureObjectLink : public virtual Core::IEnable,
                                   public virtual Core::IConstEnable,
                                   public virtual IDisconnectAndPause,
                                   public virtual Core::IDisconnect
{
public:
    using SourceType = TSource;
    using TargetType = TTarget;

    // One source with the three commands connected to its events.
    struct SSourceItem
    {
        using Command = Core::TArgCommand<TMultipleCaptureObjectLink, TSource*>;
        using Wrapper = Core::TArgCommandWrapper<Command>;

        SSourceItem(TMultipleCaptureObjectLink* link, TSource* item)
            : source(item),
              beginCapture(new Command(link, &TMultipleCaptureObjectLink::BroadcastBeginCapture), item, true),
              endCapture(new Command(link, &TMultipleCaptureObjectLink::BroadcastEndCapture), item, true),
              valueChanged(new Command(link, &TMultipleCaptureObjectLink::OnSourceChanged), item, true)
        {
        }

        TSource* source;
        Wrapper beginCapture;
        Wrapper endCapture;
        Wrapper valueChanged;
    };
    using Sources = std::vector<std::unique_ptr<SSourceItem>>;
    using Targets = std::vector<TTarget*>;

    TMultipleCaptureObjectLink() = default;

    // Ends a source capture passed to the targets, then lets go of everything.
    ~TMultipleCaptureObjectLink() override
    {
        if (m_enabled)
        {
            if (m_sourceCaptureInProgress)
                BroadcastEndCapture(nullptr);
            m_enabled = false;
            m_enabledChanged.Notify();
        }
        DisconnectSources();
        m_targets.clear();
    }

    TMultipleCaptureObjectLink(const TMultipleCaptureObjectLink&) = delete;
    TMultipleCaptureObjectLink& operator=(const TMultipleCaptureObjectLink&) = delete;

    // A null source is ignored.
    void AddSource(TSource* source)
    {
        if (source == nullptr)
            return;
        auto item = std::make_unique<SSourceItem>(this, source);
        source->GetBeginCaptureEvent().Connect(item->beginCapture);
        source->GetEndCaptureEvent().Connect(item->endCapture);
        source->GetValueChangedEvent().Connect(item->valueChanged);
        m_sources.push_back(std::move(item));
        OnSourceAdded(*m_sources.back());
        if (CanUpdate())
            GuardedUpdate(source);
    }

    // A null target is ignored.
    void AddTarget(TTarget* target)
    {
        if (target == nullptr)
            return;
        m_targets.push_back(target);
        if (CanUpdate())
            GuardedUpdate(nullptr);
    }

    void SetEnabled(bool enabled) override
    {
        const bool wasEnabled = m_enabled;
        if (enabled && !m_enabled)
        {
            m_enabled = true;
            if (AnySourceCaptured())
                BroadcastBeginCapture(nullptr);
            if (CanUpdate())
                GuardedUpdate(nullptr);
        }
        else if (!enabled)
        {
            // Still counts as enabled while the targets' captures are ended.
            if (m_sourceCaptureInProgress)
                BroadcastEndCapture(nullptr);
            m_enabled = false;
        }
        if (wasEnabled != m_enabled)
            m_enabledChanged.Notify();
    }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }

    // Empties both lists; the enabled flag keeps its value.
    void Disconnect() override
    {
        m_targets.clear();
        DisconnectSources();
    }

    void Pause(bool paused) override
    {
        if (paused == m_paused)
            return;
        m_paused = paused;
        if (!paused && m_enabled)
        {
            SetEnabled(false);
            SetEnabled(true);
        }
    }

    void SetTriggerOnModify(bool triggerOnModify) { m_triggerOnModify = triggerOnModify; }
    bool GetTriggerOnModify() const { return m_triggerOnModify; }
    void SetCaptureForwarding(bool forwarding) { m_captureForwarding = forwarding; }
    bool GetCaptureForwarding() const { return m_captureForwarding; }
    bool IsPaused() const { return m_paused; }

    const Sources& GetSources() const { return m_sources; }
    const Targets& GetTargets() const { return m_targets; }

protected:
    // Combines the sources into the targets. `source` is the source whose
    // change triggered the update, or null for a full update.
    virtual void Update(TSource* source) = 0;
    virtual void OnSourceAdded(SSourceItem&) {}
    virtual void OnSourcesCleared() {}

    // An update of the kind's own options: when enabled (or `always`), not
    // trigger on modify, and not already updating.
    void UpdateForOption(bool always = false)
    {
        if ((m_enabled || always) && !m_triggerOnModify && !m_updating)
            GuardedUpdate(nullptr);
    }

    // Whether a target is the given source (null is no source).
    static bool IsSame(TTarget* target, TSource* source)
    {
        return source != nullptr && static_cast<TSource*>(target) == source;
    }

private:
    bool CanUpdate() const { return m_enabled && !m_triggerOnModify && !m_paused && !m_updating; }

    void GuardedUpdate(TSource* source)
    {
        m_updating = true;
        Update(source);
        m_updating = false;
    }

    bool AnySourceCaptured() const
    {
        for (const auto& item : m_sources)
        {
            if (item->source->IsCaptured())
                return true;
        }
        return false;
    }

    void OnSourceChanged(TSource* source)
    {
        if (m_paused || !m_enabled || m_updating)
            return;
        GuardedUpdate(source);
    }

    void BroadcastBeginCapture(TSource* source)
    {
        if (m_paused || !m_enabled)
            return;
        m_sourceCaptureInProgress = true;
        if (!m_captureForwarding || m_broadcastingBegin)
            return;
        m_broadcastingBegin = true;
        for (TTarget* target : m_targets)
        {
            if (!IsSame(target, source) && !target->IsCaptured())
                target->BeginCapture();
        }
        m_broadcastingBegin = false;
    }

    void BroadcastEndCapture(TSource* source)
    {
        if (m_paused || !m_enabled)
            return;
        m_sourceCaptureInProgress = false;
        if (!m_captureForwarding || m_broadcastingEnd)
            return;
        m_broadcastingEnd = true;
        for (TTarget* target : m_targets)
        {
            if (!IsSame(target, source) && target->IsCaptured())
                target->EndCapture();
        }
        m_broadcastingEnd = false;
    }

    void DisconnectSources()
    {
        for (auto& item : m_sources)
        {
            item->source->GetBeginCaptureEvent().DisconnectAll(&item->beginCapture);
            item->source->GetEndCaptureEvent().DisconnectAll(&item->endCapture);
            item->source->GetValueChangedEvent().DisconnectAll(&item->valueChanged);
        }
        m_sources.clear();
        OnSourcesCleared();
    }

    Sources m_sources;
    Targets m_targets;
    bool m_enabled = false;
    bool m_paused = false;
    bool m_triggerOnModify = false;
    bool m_updating = false;
    bool m_broadcastingBegin = false;
    bool m_broadcastingEnd = false;
    mutable Core::CEventProvider m_enabledChanged;
    bool m_captureForwarding = true;
    bool m_sourceCaptureInProgress = false;
};

} // namespace Orvex::DataModel
