#pragma once

#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TDynamicVector.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/Objects/CCustomPropertyInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/TIConstCaptureObject.h"
#include "Orvex/Math/CEventProviderWrapper.h"

#include <algorithm>
#include <cstdint>

namespace Orvex::DataModel
{

// A read-only model object that shows one of several candidates of the same
// kind, chosen by an index: readers and listeners see the selected
// candidate's value, info, value changes and captures, and a new index
// switches all of them at once. Listeners connect to the selector once and
// stay connected across selections. Candidates are not owned and must
// outlive the selector or be dropped by Disconnect. Used on the thread of
// its model.
template <typename ICandidate, typename CInfo>
class TConstCaptureObjectSelector : public virtual ICandidate, public virtual Core::IDisconnect
{
public:
    using ValueType = typename ICandidate::ValueType;
    using IInfo = typename ICandidate::InfoType;
    using Kind = TCaptureKind<IInfo>;

    TConstCaptureObjectSelector() : m_refreshInfo(this, &TConstCaptureObjectSelector::RefreshInfo) {}
    ~TConstCaptureObjectSelector() override { Unbind(); }
    TConstCaptureObjectSelector(const TConstCaptureObjectSelector&) = delete;
    TConstCaptureObjectSelector& operator=(const TConstCaptureObjectSelector&) = delete;

    // Appends a candidate; the selection does not change. Null is ignored.
    void AddObject(const ICandidate* candidate)
    {
        if (candidate != nullptr)
            m_candidates.Add(candidate);
    }

    std::int32_t GetCount() const { return m_candidates.GetCount(); }
    std::int32_t GetSelectedIndex() const { return m_selected; }

    // Negative requests mean no selection; past the end selects the last.
    void SetSelectedIndex(std::int32_t index)
    {
        const std::int32_t newIndex = std::max(std::min(index, m_candidates.GetCount() - 1), -1);
        if (newIndex == m_selected)
            return;
        if (const ICandidate* old = GetSelected())
            old->GetInfo().GetEventProvider().DisconnectAll(&m_refreshInfo);
        const bool wasCaptured = IsCaptured();
        m_selected = newIndex;
        const ICandidate* now = GetSelected();
        if (now != nullptr)
        {
            m_valueChanged.SetWrappedProvider(&now->GetValueChangedEvent());
            m_beginCapture.SetWrappedProvider(&now->GetBeginCaptureEvent());
            m_endCapture.SetWrappedProvider(&now->GetEndCaptureEvent());
            now->GetInfo().GetEventProvider().Connect(m_refreshInfo);
        }
        else
            UnwrapEvents();
        RefreshInfo();
        const bool isCaptured = IsCaptured();
        if (!wasCaptured && isCaptured)
            m_beginCapture.Notify();
        m_valueChanged.Notify();
        if (wasCaptured && !isCaptured)
            m_endCapture.Notify();
    }

    ValueType GetValue() const override
    {
        const ICandidate* selected = GetSelected();
        return selected != nullptr ? selected->GetValue() : Kind::GetDefault(m_info);
    }

    bool IsCaptured() const override
    {
        const ICandidate* selected = GetSelected();
        return selected != nullptr && selected->IsCaptured();
    }

    const IInfo& GetInfo() const override { return m_info; }
    char* GetValueAsString() const override { return Kind::ValueToString(m_info, GetValue()); }

    Core::IEventProvider& GetValueChangedEvent() const override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCapture; }

    // Drops every candidate and the selection without firing anything.
    void Disconnect() override
    {
        Unbind();
        m_candidates.SetSize(0, true);
        m_selected = -1;
    }

private:
    const ICandidate* GetSelected() const
    {
        return m_selected >= 0 && m_selected < m_candidates.GetCount() ? m_candidates[m_selected] : nullptr;
    }

    // A copy of the selected candidate's info, or an empty info.
    void RefreshInfo()
    {
        if (const ICandidate* selected = GetSelected())
            m_info = selected->GetInfo();
        else
            m_info = CInfo();
    }

    void UnwrapEvents()
    {
        m_valueChanged.SetWrappedProvider(nullptr);
        m_beginCapture.SetWrappedProvider(nullptr);
        m_endCapture.SetWrappedProvider(nullptr);
    }

    void Unbind()
    {
        if (const ICandidate* selected = GetSelected())
            selected->GetInfo().GetEventProvider().DisconnectAll(&m_refreshInfo);
        UnwrapEvents();
    }

    Core::TDynamicVector<const ICandidate*> m_candidates;
    std::int32_t m_selected = -1;
    CInfo m_info;
    mutable Core::CEventProviderWrapper m_valueChanged;
    mutable Core::CEventProviderWrapper m_beginCapture;
    mutable Core::CEventProviderWrapper m_endCapture;
    Core::TCommand<TConstCaptureObjectSelector> m_refreshInfo;
};

using CConstPropertySelector = TConstCaptureObjectSelector<IConstCaptureCustomProperty, Objects::CCustomPropertyInfo>;
using CConstStringSelector = TConstCaptureObjectSelector<IConstCaptureString, Objects::CStringInfo>;

} // namespace Orvex::DataModel
