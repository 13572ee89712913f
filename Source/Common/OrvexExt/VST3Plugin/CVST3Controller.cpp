/*
 * Presents the plug-in's parameters, units and programs to a VST3 host and carries changes back to
 * it. Parameter ids form one run: inputs, outputs, the factory preset, a program change per
 * channel, then the MIDI controllers; nearly every method here sorts an id into one of these
 * blocks. Changes that may not be reported at once are left as waiting flags, and
 * DrainNotifications delivers them later. Several host calls start with RunMainThreadWork, so
 * waiting work is done before they answer. After DetachInternals the object still answers, but
 * without the plug-in behind it.
 */
#include "Common/OrvexExt/VST3Plugin/CVST3Controller.h"

#include "Common/OrvexExt/VST3Plugin/CVST3Plug.h"
#include "Common/OrvexExt/VST3Plugin/CVST3PlugEditor.h"
#include "Common/OrvexExt/VST3Plugin/VST3Texts.h"

#include "Filters/CHalvaneFilter.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Core/Graphics/Abbreviate.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/System/GUI/CMainThreadInvoker.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace OrvexExt::VST3Plugin
{

namespace Vst = Steinberg::Vst;
using Steinberg::int32;
using Steinberg::kInvalidArgument;
using Steinberg::kNotImplemented;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

namespace
{

constexpr std::size_t kTitleLength = 128;
constexpr std::size_t kShortTitleLength = 8;

// A title shortened to at most maxLength bytes, punctuation going early.
std::string ShortenControllerTitle(const char* text, std::size_t maxLength)
{
    return Orvex::Graphics::Abbreviate(text != nullptr ? text : "", static_cast<int>(maxLength), true);
}

// UTF-16 to UTF-8; false for a lone surrogate.
bool ControllerUtf16ToUtf8(const Steinberg::TChar* text, std::string& out)
{
    // Clears the output first, so a failed conversion leaves only the part before the bad unit.
    out.clear();
    for (std::size_t i = 0; text[i] != 0; ++i)
    {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            // Looking one unit ahead stays inside the string: after a high surrogate at the end
            // this reads the terminating 0, which is no low surrogate and fails the test.
            const char32_t low = text[i + 1];
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // Each half carries 10 bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
            // written below as the bytes F0 9F 98 80.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        }
        else if (code >= 0xDC00 && code <= 0xDFFF)
            return false;
        if (code < 0x80)
            out += static_cast<char>(code);
        else if (code < 0x800)
        {
            // Two bytes, 5 bits and then 6: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return true;
}

// The display name a script gave parameter index (input index 0 is the
// bypass, which has none); null when there is none.
const char* DisplayNameOf(Orvex::Audio::DSP::IFilter* filter, std::int32_t index, bool output)
{
    // The cast also yields null for a null filter, so callers need not check it.
    auto* scripted = dynamic_cast<PluginsFilters::CHalvaneFilter*>(filter);
    // With 2 reserved parameters, inputs 0 to 2 have no script name and input 3 is the script's
    // number 0. Outputs have neither a bypass nor reserved ones and use their index directly.
    if (scripted == nullptr || (!output && index <= scripted->GetReservedParamsCount()))
        return nullptr;
    // Input index 0 is the bypass; script parameters follow the reserved ones.
    auto* name = output ? scripted->GetOutputDisplayName(index)
                        : scripted->GetInputDisplayName(index - 1 - scripted->GetReservedParamsCount());
    if (name == nullptr)
        return nullptr;
    const char* text = name->GetValue();
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

} // namespace

// The output adapters start their ids at the input count, so plug-in parameters are numbered
// without a gap: 10 inputs and 2 outputs take the ids 0 to 9 and 10 to 11.
CVST3Controller::CVST3Controller(Orvex::Audio::Plugin::CAudioPluginInternalsBase& internals,
                                 Orvex::Core::ICommand& plugUpdate, CVST3Plug* plug)
    : m_plug(plug),
      m_internals(&internals),
      m_inputParams(internals.GetInputParamsInfos(),
                    &static_cast<const Orvex::Audio::Plugin::CMIDIController&>(internals.GetMIDIController())
                         .GetInputCCSettings(),
                    0, &m_link),
      m_outputParams(internals.GetOutputParamsInfos(),
                     &static_cast<const Orvex::Audio::Plugin::CMIDIController&>(internals.GetMIDIController())
                          .GetOutputCCSettings(),
                     static_cast<Vst::ParamID>(internals.GetInputParamsInfos().GetCount()), &m_link),
      m_plugUpdateCommand(plugUpdate)
{
    // With 12 plug-in parameters, id 12 is the factory preset, the program changes start at 13 and
    // the MIDI controllers at 13 + kChannels. getParameterInfo derives the same order from the
    // index, so both must change together.
    const auto plugCount = static_cast<Vst::ParamID>(m_inputParams.GetCount() + m_outputParams.GetCount());
    m_firstProgramChangeID = plugCount + 1;
    m_firstMidiControllerID = plugCount + 1 + kChannels;
    // The internals receive pointers to members of this object.
    m_internals->FillGUIConnections(&m_inputParams, &m_outputParams, &m_dirtyCommand, &m_outputsRefreshCommand);
}

CVST3Controller::~CVST3Controller()
{
    // These are the references setComponentHandler took and still holds if the host did not clear
    // the handler.
    if (m_componentHandler2 != nullptr)
        m_componentHandler2->release();
    if (m_componentHandler != nullptr)
        m_componentHandler->release();
}

tresult PLUGIN_API CVST3Controller::queryInterface(const Steinberg::TUID iid, void** obj)
{
    return Steinberg::QueryListedInterfaces<Vst::IEditController, Vst::IMidiMapping, Vst::IUnitInfo>(this, iid, obj);
}

tresult PLUGIN_API CVST3Controller::initialize(Steinberg::FUnknown* /*context*/)
{
    RunMainThreadWork();
    return kResultOk;
}

tresult PLUGIN_API CVST3Controller::terminate()
{
    RunMainThreadWork();
    // Clearing the handler goes through setComponentHandler, so waiting notifications are still
    // delivered before the references are dropped.
    if (m_componentHandler != nullptr)
        setComponentHandler(nullptr);
    return kResultOk;
}

tresult PLUGIN_API CVST3Controller::setComponentState(Steinberg::IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API CVST3Controller::setState(Steinberg::IBStream* /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API CVST3Controller::getState(Steinberg::IBStream* /*state*/)
{
    return kNotImplemented;
}

int32 PLUGIN_API CVST3Controller::getParameterCount()
{
    return m_inputParams.GetCount() + m_outputParams.GetCount() + kExtraParameters;
}

void CVST3Controller::FillParamInfo(std::int32_t index, Vst::ParameterInfo& info)
{
    // Expects an index below the plug-in parameter count, which getParameterInfo has checked; the
    // adapters found here are used without a null test. With 10 inputs, index 11 is output 1.
    const bool output = index >= m_inputParams.GetCount();
    const std::int32_t local = output ? index - m_inputParams.GetCount() : index;
    const CVST3ParamAdapter& adapter = output ? *m_outputParams.Find(local) : *m_inputParams.Find(local);
    const auto& description = adapter.GetInfo();
    const char* displayName =
        m_internals != nullptr ? DisplayNameOf(m_internals->GetFilter(), local, output) : nullptr;
    // A script's display name replaces only the long title; the short title comes from the
    // parameter's own name.
    std::string title = output ? "OUT:" : "";
    title += displayName != nullptr ? displayName : description.GetName();
    CopyAsciiToString128(info.title, ShortenControllerTitle(title.c_str(), kTitleLength).c_str());
    CopyAsciiToString128(info.shortTitle, ShortenControllerTitle(description.GetName(), kShortTitleLength).c_str());
    CopyAsciiToString128(info.units, description.GetUnit());
    // Hosts start their controls at this value and push it back when they
    // reload a session: it must be the parameter's own default, normalised as
    // the parameter is, not 0.
    info.defaultNormalizedValue = adapter.RealToNormalized(description.GetDefault());
    // The step count is the number of values less one: a type 1 parameter from 0 to 4 has 4 steps
    // and five values. Types 0 and 3 have two values, and 0 steps means continuous.
    switch (description.GetValueType())
    {
    case 0:
    case 3:
        info.stepCount = 1;
        break;
    case 1:
        info.stepCount = static_cast<int32>(description.GetMax() - description.GetMin());
        break;
    default:
        info.stepCount = 0;
        break;
    }
    // Input 0 is the bypass; its flag is added to the automation flag the caller has set.
    if (index == 0)
        info.flags |= Vst::ParameterInfo::kIsBypass;
}

tresult PLUGIN_API CVST3Controller::getParameterInfo(int32 paramIndex, Vst::ParameterInfo& info)
{
    RunMainThreadWork();
    // Cleared before the range check, so a bad index leaves an empty description and each branch
    // below sets only the fields it needs.
    std::memset(&info, 0, sizeof(info));
    if (paramIndex < 0 || paramIndex >= getParameterCount())
        return kResultFalse;
    // Id and index are the same number throughout, which FindPlugParam and the block limits rely
    // on.
    info.id = static_cast<Vst::ParamID>(paramIndex);
    info.flags = Vst::ParameterInfo::kCanAutomate;
    const std::int32_t plugCount = m_inputParams.GetCount() + m_outputParams.GetCount();
    if (paramIndex < plugCount)
    {
        FillParamInfo(paramIndex, info);
        return kResultOk;
    }
    const std::int32_t extra = paramIndex - plugCount;
    if (extra == 0)
    {
        CopyAsciiToString128(info.title, "Factory Preset");
        CopyAsciiToString128(info.shortTitle, "Preset");
        // Replaces the automation flag set above rather than adding to it.
        info.flags = Vst::ParameterInfo::kIsProgramChange;
    }
    else if (extra <= kChannels)
    {
        CopyAsciiToString128(info.title, "MIDI Program Change");
        CopyAsciiToString128(info.shortTitle, "MIDI PC");
        info.flags = Vst::ParameterInfo::kIsProgramChange | Vst::ParameterInfo::kIsList;
        // 127 steps stand for the 128 MIDI program numbers.
        info.stepCount = 127;
        // Runs from 1 to kChannels, the same numbers getUnitInfo gives the channel units; 0 is the
        // main unit.
        info.unitId = extra;
    }
    else
    {
        CopyAsciiToString128(info.title, "MIDI Controller");
        CopyAsciiToString128(info.shortTitle, "MIDI Ctrl");
        // No flags, so hosts do not offer these for automation; getMidiControllerAssignment hands
        // out their ids.
        info.flags = 0;
    }
    return kResultOk;
}

CVST3ParamAdapter* CVST3Controller::FindPlugParam(Vst::ParamID id) const
{
    const auto inputs = static_cast<Vst::ParamID>(m_inputParams.GetCount());
    if (id < inputs)
        return m_inputParams.Find(static_cast<std::int32_t>(id));
    // The subtraction is unsigned but cannot wrap, because ids below the input count have returned
    // already.
    if (id - inputs < static_cast<Vst::ParamID>(m_outputParams.GetCount()))
        return m_outputParams.Find(static_cast<std::int32_t>(id - inputs));
    return nullptr;
}

tresult PLUGIN_API CVST3Controller::getParamStringByValue(Vst::ParamID id, Vst::ParamValue valueNormalized,
                                                         Steinberg::String128 string)
{
    CVST3ParamAdapter* adapter = FindPlugParam(id);
    if (adapter == nullptr || string == nullptr)
        return kResultFalse;
    char* text = nullptr;
    adapter->GetInfo().GetValueToText().ValueToText(adapter->NormalizedToReal(valueNormalized), &text);
    // The converter allocates the text and this function must free it, once it has been copied to
    // the host's string.
    const std::unique_ptr<char[]> owned(text);
    CopyAsciiToString128(string, text);
    return kResultOk;
}

tresult PLUGIN_API CVST3Controller::getParamValueByString(Vst::ParamID id, Steinberg::TChar* string,
                                                         Vst::ParamValue& valueNormalized)
{
    CVST3ParamAdapter* adapter = FindPlugParam(id);
    std::string text;
    // Fails before anything is written, also for text with a lone surrogate; the host's value
    // changes only when the text was understood.
    if (adapter == nullptr || string == nullptr || !ControllerUtf16ToUtf8(string, text))
        return kResultFalse;
    double value = 0.0;
    if (!adapter->GetInfo().GetValueToText().TextToValue(text.c_str(), &value))
        return kResultFalse;
    valueNormalized = adapter->RealToNormalized(value);
    return kResultOk;
}

Vst::ParamValue PLUGIN_API CVST3Controller::normalizedParamToPlain(Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    // Plug-in parameters convert by their own range, in the adapter; the code below handles the
    // ids after them.
    if (CVST3ParamAdapter* adapter = FindPlugParam(id))
        return adapter->NormalizedToReal(valueNormalized);
    const Vst::ParamID programChangeID = m_firstProgramChangeID - 1;
    if (id >= programChangeID && id - programChangeID < static_cast<Vst::ParamID>(kChannels))
        return valueNormalized * 127.0;
    return valueNormalized;
}

Vst::ParamValue PLUGIN_API CVST3Controller::plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plainValue)
{
    if (CVST3ParamAdapter* adapter = FindPlugParam(id))
        return adapter->RealToNormalized(plainValue);
    if (id == m_firstProgramChangeID - 1)
        return plainValue * (1.0 / 127.0);
    return plainValue;
}

Vst::ParamValue PLUGIN_API CVST3Controller::getParamNormalized(Vst::ParamID id)
{
    RunMainThreadWork();
    if (CVST3ParamAdapter* adapter = FindPlugParam(id))
        return adapter->GetNormalized();
    // The blocks are tested from the highest id down, so each test needs only a lower limit.
    if (id >= m_firstMidiControllerID)
    {
        const Vst::ParamID offset = id - m_firstMidiControllerID;
        // Ids beyond the last controller read as 0 instead of running past the array.
        return offset < static_cast<Vst::ParamID>(kMidiControllerCount) ? m_midiControllerValues[offset] : 0.0;
    }
    // The id is below the first MIDI controller here, so the index stays below kChannels.
    if (id >= m_firstProgramChangeID)
        return m_programChangeValues[id - m_firstProgramChangeID];
    return 0.0;
}

tresult PLUGIN_API CVST3Controller::setParamNormalized(Vst::ParamID id, Vst::ParamValue value)
{
    RunMainThreadWork();
    // For plug-in parameters the adapter takes the value; the other blocks only keep it in this
    // object's arrays for getParamNormalized to return.
    if (CVST3ParamAdapter* adapter = FindPlugParam(id))
    {
        adapter->TakeHostValue(value);
        return kResultOk;
    }
    if (id >= m_firstMidiControllerID)
    {
        const Vst::ParamID offset = id - m_firstMidiControllerID;
        // Unlike the getter, which answers 0, setting an id beyond the last controller is refused.
        if (offset >= static_cast<Vst::ParamID>(kMidiControllerCount))
            return kResultFalse;
        m_midiControllerValues[offset] = value;
        return kResultOk;
    }
    if (id >= m_firstProgramChangeID)
        m_programChangeValues[id - m_firstProgramChangeID] = value;
    return kResultOk;
}

tresult PLUGIN_API CVST3Controller::setComponentHandler(Vst::IComponentHandler* handler)
{
    // Setting the same handler again changes no reference counts. Past this point old and new
    // differ, so releasing the old one first cannot destroy the new one.
    if (handler == m_componentHandler)
        return kResultOk;
    // What waits for the old handler goes to it first.
    DrainNotifications();
    if (m_componentHandler != nullptr)
        m_componentHandler->release();
    m_componentHandler = handler;
    if (handler != nullptr)
        handler->addRef();
    // The link gives the adapters and RequestRestart the handler without a reference of its own;
    // it is valid as long as m_componentHandler holds one.
    m_link.handler = handler;
    m_link.invoker = m_internals != nullptr ? m_internals->GetMainThreadInvoker() : nullptr;
    if (m_componentHandler2 != nullptr)
        m_componentHandler2->release();
    m_componentHandler2 = nullptr;
    if (handler != nullptr)
    {
        void* handler2 = nullptr;
        // A successful query has already added a reference, so there is no addRef here, only a
        // release when the handler changes or the controller goes. A host without this interface
        // leaves the pointer null and SetDirtyNow does nothing.
        if (handler->queryInterface(Vst::IComponentHandler2::iid.toTUID(), &handler2) == kResultOk)
            m_componentHandler2 = static_cast<Vst::IComponentHandler2*>(handler2);
    }
    return kResultOk;
}

Steinberg::IPlugView* PLUGIN_API CVST3Controller::createView(Steinberg::FIDString name)
{
    // Only the standard editor view exists, and none can be made after DetachInternals, since the
    // editor needs both the GUI and the plug.
    if (name == nullptr || std::strcmp(name, Vst::ViewType::kEditor) != 0 || m_internals == nullptr ||
        m_plug == nullptr)
        return nullptr;
    Orvex::Audio::Plugin::IPluginGUI* gui = m_internals->GetGUI();
    return gui != nullptr ? new CVST3PlugEditor(*gui, *m_plug) : nullptr;
}

tresult PLUGIN_API CVST3Controller::getMidiControllerAssignment(int32 /*busIndex*/, Steinberg::int16 channel,
                                                               Vst::CtrlNumber midiControllerNumber,
                                                               Vst::ParamID& id)
{
    // Controllers lie channel after channel: channel 2, controller 7 is the first controller id +
    // 2 * kControllersPerChannel + 7. The value arrays are indexed by the same offset.
    id = static_cast<Vst::ParamID>(channel * kControllersPerChannel) + m_firstMidiControllerID +
         static_cast<Vst::ParamID>(midiControllerNumber);
    return kResultOk;
}

int32 PLUGIN_API CVST3Controller::getUnitCount()
{
    // The main unit and one unit for each MIDI channel.
    return 1 + kChannels;
}

tresult PLUGIN_API CVST3Controller::getUnitInfo(int32 unitIndex, Vst::UnitInfo& info)
{
    std::memset(&info, 0, sizeof(info));
    info.id = unitIndex;
    if (unitIndex == 0)
    {
        info.parentUnitId = Vst::kNoParentUnitId;
        CopyAsciiToString128(info.name, "Main Unit");
        info.programListId = kFactoryListID;
        return kResultOk;
    }
    // Channel units are children of the main unit, and each names a program list with its own
    // number.
    info.parentUnitId = 0;
    CopyAsciiToString128(info.name, "MIDI Program Change");
    info.programListId = unitIndex;
    return kResultOk;
}

int32 PLUGIN_API CVST3Controller::getProgramListCount()
{
    return 1;
}

tresult PLUGIN_API CVST3Controller::getProgramListInfo(int32 listIndex, Vst::ProgramListInfo& info)
{
    if (listIndex != 0)
        return kResultFalse;
    std::memset(&info, 0, sizeof(info));
    info.id = kFactoryListID;
    CopyAsciiToString128(info.name, "Factory Presets");
    info.programCount = 0;
    return kResultOk;
}

tresult PLUGIN_API CVST3Controller::getProgramName(Vst::ProgramListID listId, int32 programIndex,
                                                  Steinberg::String128 name)
{
    RunMainThreadWork();
    if (listId != kFactoryListID || name == nullptr || m_internals == nullptr)
        return kResultFalse;
    Orvex::Audio::Plugin::CPluginPresets& presets = m_internals->GetPresets();
    // The lock is held until the function returns, so the preset list is not read while another
    // holder of the lock changes it.
    Orvex::Core::TScopedLock<Orvex::System::CCriticalSection> lock(presets.GetLock());
    if (programIndex >= 0 && programIndex < presets.GetFactoryPresets().GetCount())
        CopyAsciiToString128(name, "Program");
    return kResultOk;
}

tresult PLUGIN_API CVST3Controller::getProgramInfo(Vst::ProgramListID, int32, Steinberg::CString, Steinberg::String128)
{
    return kNotImplemented;
}

tresult PLUGIN_API CVST3Controller::hasProgramPitchNames(Vst::ProgramListID, int32)
{
    return kNotImplemented;
}

tresult PLUGIN_API CVST3Controller::getProgramPitchName(Vst::ProgramListID, int32, Steinberg::int16, Steinberg::String128)
{
    return kNotImplemented;
}

Vst::UnitID PLUGIN_API CVST3Controller::getSelectedUnit()
{
    return 0;
}

tresult PLUGIN_API CVST3Controller::selectUnit(Vst::UnitID unitId)
{
    // The main unit is the only one that can be selected, in keeping with getSelectedUnit.
    return unitId == 0 ? kResultOk : kResultFalse;
}

tresult PLUGIN_API CVST3Controller::getUnitByBus(Vst::MediaType, Vst::BusDirection, int32, int32 channel,
                                                Vst::UnitID& unitId)
{
    // Channel 0 belongs to unit 1, because unit 0 is the main unit.
    unitId = channel + 1;
    return kResultOk;
}

tresult PLUGIN_API CVST3Controller::setUnitProgramData(int32, int32, Steinberg::IBStream*)
{
    return kNotImplemented;
}

void CVST3Controller::DetachInternals()
{
    // From here on the null tests throughout this class take effect: titles fall back to the
    // parameters' own names, and no view or program name is given out.
    m_internals = nullptr;
    m_plug = nullptr;
    m_link.invoker = nullptr;
}

void CVST3Controller::RunMainThreadWork()
{
    // While attached, the plug decides what work is due. Once detached, the controller delivers
    // its own notifications, and only on the main thread.
    if (m_plug != nullptr)
        m_plug->RunMainThreadWork();
    else if (IsMainThread())
        DrainNotifications();
}

void CVST3Controller::SetMainThread()
{
    // Binds the link to the calling thread, so this must be called on the thread that is to count
    // as the main one.
    m_link.boundThread.store(std::this_thread::get_id(), std::memory_order_release);
}

void CVST3Controller::OnDirty()
{
    if (m_link.CallsAtOnce())
    {
        SetDirtyNow();
        return;
    }
    // The reason is stored before the pending flag. In the opposite order a drain could clear
    // pending, find no reason and leave the change undelivered until the next notification.
    m_dirtyWaiting.store(true);
    m_link.pending.store(true, std::memory_order_release);
}

void CVST3Controller::SetDirtyNow()
{
    if (m_componentHandler2 != nullptr)
        m_componentHandler2->setDirty(1);
}

void CVST3Controller::TakeParamTitles()
{
    if (m_internals == nullptr)
        return;
    // Renews the names in the existing adapters; ids and counts stay as they were.
    m_inputParams.TakeNames(m_internals->GetInputParamsInfos());
    m_outputParams.TakeNames(m_internals->GetOutputParamsInfos());
}

void CVST3Controller::RequestRestart(int32 flags)
{
    if (m_link.CallsAtOnce())
    {
        // The titles are renewed before the host is told, as it may ask for the parameter infos
        // from within restartComponent.
        if ((flags & Vst::kParamTitlesChanged) != 0)
            TakeParamTitles();
        if (Vst::IComponentHandler* handler = m_link.handler.load())
            handler->restartComponent(flags);
        return;
    }
    // Reasons are merged as bits: a latency change and two title changes that wait together become
    // one restart call for each reason.
    m_restartsWaiting.fetch_or(flags);
    m_link.pending.store(true, std::memory_order_release);
}

void CVST3Controller::DrainNotifications()
{
    // Cleared before the waiting items are collected, so a notification arriving meanwhile sets it
    // again and is delivered by the next drain. Clearing it at the end would lose that one.
    if (!m_link.pending.exchange(false, std::memory_order_acq_rel))
        return;
    // Parameter changes go out first, then the dirty mark, then the restarts.
    m_inputParams.SendWaiting();
    m_outputParams.SendWaiting();
    if (m_dirtyWaiting.exchange(false))
        SetDirtyNow();
    // Taking and clearing in one step keeps a reason added at the same moment from being lost.
    const int32 restarts = m_restartsWaiting.exchange(0);
    if ((restarts & Vst::kParamTitlesChanged) != 0)
        TakeParamTitles();
    // Each restart reason is its own call, latency first.
    for (const int32 flag : {static_cast<int32>(Vst::kLatencyChanged), static_cast<int32>(Vst::kParamTitlesChanged)})
        if ((restarts & flag) != 0 && m_componentHandler != nullptr)
            m_componentHandler->restartComponent(flag);
}

void CVST3Controller::RefreshOutputs()
{
    if (m_internals == nullptr)
        return;
    // Runs before the filter is fetched and its output values are read.
    m_plugUpdateCommand.Execute();
    Orvex::Audio::DSP::IFilter* filter = m_internals->GetFilter();
    if (filter == nullptr)
        return;
    const auto& values = filter->GetOutputParamsValues();
    // The filter's outputs and the adapters may differ in number: with 3 values and 5 adapters
    // only the first 3 are refreshed and the others keep their values.
    const std::int32_t count = std::min(values.GetCount(), m_outputParams.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
        m_outputParams.Find(i)->SetValue(values.GetValue(i));
}

} // namespace OrvexExt::VST3Plugin
