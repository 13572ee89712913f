/*
 * Carries the filter's results to the output objects and private outputs that the rest of the
 * plug-in reads, and pushes parameter values into the filter before that. Update runs the whole
 * path: apply properties, let the filter update its outputs, then publish. Publishing makes
 * objects refer to the filter's own memory under m_outputsLock, marks the changed ones, and
 * notifies observers only after the lock is released. When the lock is busy and the call is not
 * forced, nothing is computed and m_outputsPending asks for another attempt.
 */
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBaseHelpers.h"
#include "Orvex/Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Orvex/Audio/Plugin/IStaticSettings.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace Orvex::Audio::Plugin
{

namespace
{

using InternalsBase::Lock;
using InternalsBase::OutputValue;
using InternalsBase::ValueAt;

// The filter's output values and changed flags of the kind that objects hold.
auto FilterOutputs(DSP::IFilter& filter, const CAudioPluginInternalsBase::OutputStrings&)
{
    // The second parameter is never read; its type alone picks the overload, so generic lambdas
    // can find the right vectors for each kind. GroupOf works the same way.
    return std::pair{&filter.GetOutputStringsValues(), &filter.GetOutputStringsChanged()};
}

auto FilterOutputs(DSP::IFilter& filter, const CAudioPluginInternalsBase::OutputCurves&)
{
    return std::pair{&filter.GetOutputCurvesValues(), &filter.GetOutputCurvesChanged()};
}

auto FilterOutputs(DSP::IFilter& filter, const CAudioPluginInternalsBase::OutputSurfaces&)
{
    return std::pair{&filter.GetOutputSurfacesValues(), &filter.GetOutputSurfacesChanged()};
}

auto FilterOutputs(DSP::IFilter& filter, const CAudioPluginInternalsBase::OutputCustomProperties&)
{
    return std::pair{&filter.GetOutputCustomPropertiesValues(), &filter.GetOutputCustomPropertiesChanged()};
}

// The output group of the kind that objects hold.
constexpr std::uint32_t GroupOf(const CAudioPluginInternalsBase::OutputStrings&)
{
    return DSP::kOutputStringsGroup;
}

constexpr std::uint32_t GroupOf(const CAudioPluginInternalsBase::OutputCurves&)
{
    return DSP::kOutputCurvesGroup;
}

constexpr std::uint32_t GroupOf(const CAudioPluginInternalsBase::OutputSurfaces&)
{
    return DSP::kOutputSurfacesGroup;
}

constexpr std::uint32_t GroupOf(const CAudioPluginInternalsBase::OutputCustomProperties&)
{
    return DSP::kOutputCustomPropertiesGroup;
}

} // namespace

// Does not ask the filter to compute. A forced call waits for the outputs lock; an unforced one
// returns false if the lock is busy.
bool CAudioPluginInternalsBase::SyncOutputs(bool forced)
{
    return PublishOutputObjects(forced, false);
}

[[gnu::hot]] std::uint32_t CAudioPluginInternalsBase::OutputObjectGroups()
{
    // Negative means the mask is not worked out yet. Relaxed order is enough because no other data
    // is published through this value, and threads that race here compute the same mask while the
    // object counts stay the same.
    std::int32_t groups = m_outputObjectGroups.load(std::memory_order_relaxed);
    if (groups < 0)
    {
        std::uint32_t held = 0;
        ForEachOutputKind([&held](auto& objects, std::vector<unsigned char>&) {
            if (objects.GetCount() > 0)
                held |= GroupOf(objects);
        });
        groups = static_cast<std::int32_t>(held);
        m_outputObjectGroups.store(groups, std::memory_order_relaxed);
    }
    return static_cast<std::uint32_t>(groups);
}

[[gnu::hot]] void CAudioPluginInternalsBase::CopyPrivateOutputs()
{
    if (m_privateOutputs.empty() || m_filter->TakeChangedOutputGroups(DSP::kPrivateOutputsGroup) == 0)
        return;
    // Only the range the filter wrote since: a script's meters change a few
    // of its hundreds of private outputs at each refresh.
    const DSP::OutputRange changed = m_filter->TakeChangedPrivateOutputs();
    const auto& values = m_filter->GetPrivateOutputParamsValues();
    // Negative bounds are raised to 0 before the cast, as they would otherwise turn into huge
    // indices. The end is exclusive: with 300 private outputs, 280 filter values and a range of 10
    // to 290, the loop covers 10 to 279.
    const std::size_t first = static_cast<std::size_t>(std::max(changed.first, 0));
    const std::size_t end = std::min<std::size_t>(
        {m_privateOutputs.size(), static_cast<std::size_t>(values.GetCount()),
         static_cast<std::size_t>(std::max(changed.end, 0))});
    for (std::size_t i = first; i < end; ++i)
    {
        const double value = values.GetValue(static_cast<std::int32_t>(i));
        // The last value handed on, kept so that SetValue runs only for real changes. This vector
        // must be at least as long as m_privateOutputs.
        double& given = m_privateOutputsGiven[i];
        // A NaN equals only a NaN.
        if (value == given || (std::isnan(value) && std::isnan(given)))
            continue;
        given = value;
        m_privateOutputs[i]->SetValue(value);
    }
}

[[gnu::hot]] bool CAudioPluginInternalsBase::PublishOutputObjects(bool forced, bool compute)
{
    if (m_filter == nullptr)
        return true;
    // Without a computation the private outputs are already up to date, so they are copied even if
    // the lock turns out to be busy. With one, they must wait until ReferOutputObjects has
    // computed them.
    if (!compute)
    {
        CopyPrivateOutputs();
        return ReferOutputObjects(forced, false);
    }
    if (!ReferOutputObjects(forced, true))
        return false;
    CopyPrivateOutputs();
    return true;
}

[[gnu::hot]] bool CAudioPluginInternalsBase::ReferOutputObjects(bool forced, bool compute)
{
    const std::uint32_t asked = OutputObjectGroups();
    const bool hasObjects = asked != 0;
    if (hasObjects)
    {
        if (forced)
            m_outputsLock.Lock();
        else if (!m_outputsLock.TryLock())
            return false;
    }
    // The filter changes its output values only inside the outputs lock, so
    // an output object never refers to memory that the filter rewrites or
    // frees while a reader holds the lock.
    if (compute)
        m_filter->ComputeOutputData();
    // No lock was taken in this case, so there is none to release.
    if (!hasObjects)
        return true;
    m_filter->UpdateOutputData();
    // One read of the filter's flag per group; the groups that did not
    // change are not looked at, here nor for their notifications below.
    const std::uint32_t changedGroups = m_filter->TakeChangedOutputGroups(asked);
    const std::uint32_t marked = changedGroups != 0 ? ReferChangedOutputs(changedGroups) : 0;
    // Released before the notifications, so handlers do not run inside the lock; the marks
    // remember which objects to notify.
    m_outputsLock.Unlock();
    if (marked != 0)
        NotifyMarkedOutputs(marked);
    return true;
}

[[gnu::hot]] std::uint32_t CAudioPluginInternalsBase::ReferChangedOutputs(std::uint32_t changedGroups)
{
    DSP::IFilter& filter = *m_filter;
    std::uint32_t marked = 0;
    ForEachOutputKind([&filter, changedGroups, &marked](auto& objects, std::vector<unsigned char>& marks) {
        if ((changedGroups & GroupOf(objects)) == 0)
            return;
        const auto [values, changed] = FilterOutputs(filter, objects);
        // The filter may have more or fewer outputs than there are objects: 3 objects and 5 flags
        // give 3 rounds. A flag without a value yields the empty text or default from OutputValue.
        const std::int32_t count = std::min(objects.GetCount(), changed->GetCount());
        for (std::int32_t i = 0; i < count; ++i)
        {
            Core::IDirty* flag = changed->GetAt(i);
            if (!flag->IsDirty())
                continue;
            flag->ClearDirty();
            auto& object = *objects.GetElement(i);
            using Kind = typename std::remove_reference_t<decltype(object)>::Kind;
            object.Refer(OutputValue<Kind>(object.GetInfo(), ValueAt(*values, i)));
            marks[static_cast<std::size_t>(i)] = 1;
            // Only groups with at least one dirty flag get in, so the result can be 0 even when
            // changedGroups is not.
            marked |= GroupOf(objects);
        }
    });
    return marked;
}

[[gnu::hot]] void CAudioPluginInternalsBase::NotifyMarkedOutputs(std::uint32_t marked)
{
    // Observers may read the output objects from their handlers.
    ForEachOutputKind([marked](auto& objects, std::vector<unsigned char>& marks) {
        if ((marked & GroupOf(objects)) == 0)
            return;
        for (std::int32_t i = 0; i < objects.GetCount(); ++i)
        {
            if (marks[static_cast<std::size_t>(i)] == 0)
                continue;
            // Cleared before the call, so a mark set again by a publish from within the handler is
            // not wiped afterwards.
            marks[static_cast<std::size_t>(i)] = 0;
            objects.GetElement(i)->NotifyValueChanged();
        }
    });
}

void CAudioPluginInternalsBase::KeepOutputCopies()
{
    ForEachOutputKind([](auto& objects, std::vector<unsigned char>&) {
        for (std::int32_t i = 0; i < objects.GetCount(); ++i)
            objects.GetElement(i)->KeepOwnCopy();
    });
}

void CAudioPluginInternalsBase::UpdateFilterOutputs()
{
    // Skips this round rather than wait when the state lock is busy, whereas Update waits for it.
    // The filter must exist.
    if (!m_filterStateLock.TryLock())
        return;
    m_filter->UpdateOutputs();
    m_filterStateLock.Unlock();
}

void CAudioPluginInternalsBase::ApplyPropertiesNow()
{
    if (m_filter == nullptr)
        return;
    DSP::CFilterProperties* next = nullptr;
    {
        // Held only while the values are gathered; the filter applies them after the lock is
        // released, so parameter writers do not wait for it.
        const Lock parameters(m_parametersLock);
        next = GatherBlockParamValues();
    }
    if (next != nullptr)
    {
        m_valuesPushed = true;
        m_filter->ApplyProperties(*next);
    }
    m_variations.Commit(true);
}

void CAudioPluginInternalsBase::Update()
{
    ApplyPropertiesNow();
    if (m_filterUpdatesOutputs && m_filter != nullptr)
    {
        const Lock state(m_filterStateLock);
        m_filter->UpdateOutputs();
    }
    // The outputs are computed inside the outputs lock (see RunOutputUpdate);
    // a pending update computes again, as the busy one computed nothing.
    if (m_outputRefreshFlag->IsDue())
    {
        m_outputRefreshFlag->Reset();
        m_outputsPending = !PublishOutputObjects(false, true);
        // Loaded once, so the null check and the call use the same pointer even if
        // FillGUIConnections replaces it meanwhile. The command runs even when publishing found
        // the lock busy.
        if (Core::ICommand* notify = m_guiNotify.load())
            notify->Execute();
    }
    // Retries at once after a failed attempt above, and again on later calls even when no refresh
    // is due, until the lock is obtained.
    if (m_outputsPending)
        m_outputsPending = !PublishOutputObjects(false, true);
}

void CAudioPluginInternalsBase::ApplyDefaultOutputRefreshRate()
{
    m_outputRefreshFlag->SetRate(m_staticSettings.GetDefaultSettings().GetOutputRefreshRate());
}

} // namespace Orvex::Audio::Plugin
