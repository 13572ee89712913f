/*
 * Loads a VST3 module, creates a component with its processor and controller, and runs them as one
 * hosted plug-in with state, presets and an editor. Create checks and initialises the parts and
 * unwinds them on failure; the constructor then connects component and controller, syncs their
 * state and adds the handler, editor and presets. The destructor takes this apart so that plug-in
 * objects are terminated and released while the module is still loaded, and the host objects they
 * were given outlive them. The shell iterator opens a module just to walk its audio effect
 * classes.
 */
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"

#include "Orvex/Audio/VST3Host/CVST3StateStream.h"
#include "Orvex/Audio/VST3Host/VST3LoadCheck.h"
#include "Orvex/Audio/VST3Host/VST3HostLimits.h"
#include "Orvex/Audio/VST3Host/VST3Interfaces.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Platform/OS/PluginModule.h"

#include <cstring>

namespace Orvex::Audio::VST3Host
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

template <typename TInterface>
TInterface* CreateVst3Instance(IPluginFactory* factory, const TUID classID)
{
    // The new instance arrives with one reference, which passes to the caller.
    void* result = nullptr;
    if (factory->createInstance(classID, TInterface::iid.toTUID(), &result) != kResultOk)
        return nullptr;
    return static_cast<TInterface*>(result);
}

// A fixed char field of the factory's records, perhaps without its NUL.
std::string Vst3FieldText(const char8* field, std::size_t size)
{
    // The length is bounded by the field: 64 bytes without a NUL give 64 characters, not a read
    // into the next member.
    return std::string(field, strnlen(field, size));
}

// The refusal text for counts beyond the host's bounds; empty when sound.
std::string DescribeAbsurdVst3Component(IComponent* component)
{
    // Checks the four pairs of media type and direction and describes the first bad one, for
    // example "reports -1 event input busses".
    for (MediaType type : {kAudio, kEvent})
        for (BusDirection direction : {kInput, kOutput})
        {
            const int32 count = component->getBusCount(type, direction);
            if (count < 0 || count > VST3HostLimits::kMaxBusses)
                return "reports " + std::to_string(count) + (type == kAudio ? " audio" : " event") +
                       (direction == kInput ? " input" : " output") + " busses";
        }
    return {};
}

// A single component's controller is the component: terminated with it.
void FreeVst3Component(IComponent*& component, IAudioProcessor*& processor, IEditController*& controller,
                       bool initialized, bool singleComponent)
{
    // The reverse of creation: a separate controller is terminated before the component. A
    // component that was never initialised is released without terminate.
    if (controller != nullptr && !singleComponent)
        controller->terminate();
    ReleaseVST3(controller);
    ReleaseVST3(processor);
    if (component != nullptr && initialized)
        component->terminate();
    ReleaseVST3(component);
}

} // namespace

// Maps a subcategory string to a category number by its prefix, taking the first match. "Fx" must
// stay last, as it matches each of the longer "Fx|" entries too: "Fx|Reverb|Stereo" gives 9,
// "Fx|EQ" falls through to 0, and null or an unlisted text gives 14.
std::int32_t GetVST3ProductCategory(const char* subCategories)
{
    static const struct
    {
        const char* prefix;
        std::int32_t category;
    } kTable[] = {{"Fx|Analyzer", 3}, {"Fx|Dynamics", 4},    {"Fx|Filter", 6},     {"Fx|Distortion", 7},
                  {"Fx|Delay", 8},    {"Fx|Reverb", 9},      {"Fx|Modulation", 10}, {"Instrument", 1},
                  {"Fx|Generator", 12}, {"Fx", 0}};
    if (subCategories == nullptr)
        return 14;
    for (const auto& entry : kTable)
        if (std::strncmp(subCategories, entry.prefix, std::strlen(entry.prefix)) == 0)
            return entry.category;
    return 14;
}

tresult PLUGIN_API CVST3HostApplication::getName(String128 name)
{
    CopyToField(name, 128, "Tollan's VST3 Host");
    return kResultOk;
}

bool CVST3Preset::Load()
{
    // A negative ID means there is no program parameter to set.
    if (m_paramID < 0)
        return false;
    // Setting the controller updates the plug-in's own display. The handler call then sends the
    // same value down the path of an edit made in the plug-in's editor, which is how it reaches
    // the hosted parameters.
    if (m_controller != nullptr)
        m_controller->setParamNormalized(static_cast<ParamID>(m_paramID), m_normalizedValue);
    if (m_componentHandler != nullptr)
        m_componentHandler->performEdit(static_cast<ParamID>(m_paramID), m_normalizedValue);
    return true;
}

// ---------------------------------------------------------------------------
// Modules

bool CVST3Module::Load(const char* path)
{
    // A module object can be loaded again; what it held before goes first.
    Free();
    bool newlyLoaded = false;
    m_handle = Platform::OS::LoadPluginModule(path, &newlyLoaded);
    if (m_handle == nullptr)
        return false;
    // ModuleEntry runs once per library, not once per load. When the library was already in the
    // process, a second call would initialise it twice.
    if (newlyLoaded)
    {
        const auto entry = reinterpret_cast<ModuleEntryFunc>(Platform::OS::FindPluginSymbol(m_handle, "ModuleEntry"));
        // The entry point may be absent, which counts as success.
        if (entry != nullptr && !entry(m_handle))
        {
            // Refused: freed without ModuleExit.
            Platform::OS::FreePluginModule(m_handle);
            m_handle = nullptr;
            Platform::OS::SetLastErrorText("its ModuleEntry refused to start");
            return false;
        }
    }
    const auto getFactory = reinterpret_cast<GetFactoryProc>(Platform::OS::FindPluginSymbol(m_handle, "GetPluginFactory"));
    m_factory = getFactory != nullptr ? getFactory() : nullptr;
    if (m_factory == nullptr)
    {
        // The reason is chosen now but set after Free, because freeing a module clears the last
        // error text.
        const char* text = getFactory == nullptr ? "exports no GetPluginFactory" : "gives no factory";
        Free();
        Platform::OS::SetLastErrorText(text);
        return false;
    }
    if (m_factory->countClasses() > VST3HostLimits::kMaxClasses)
    {
        // The count is turned into text while the factory still exists; Free releases it.
        const std::string text = "lists " + std::to_string(m_factory->countClasses()) + " classes";
        Free();
        Platform::OS::SetLastErrorText(text.c_str());
        return false;
    }
    return true;
}

void CVST3Module::Free()
{
    // The factory's code lives in the module, so it is released before the unload.
    ReleaseVST3(m_factory);
    if (m_handle == nullptr)
        return;
    const auto exitProc = reinterpret_cast<ModuleExitFunc>(Platform::OS::FindPluginSymbol(m_handle, "ModuleExit"));
    // Counterpart of the single ModuleEntry: with two loads open, the first Free only lowers the
    // count and the second one calls ModuleExit.
    if (exitProc != nullptr && Platform::OS::GetModuleLoadCount(m_handle) == 1)
        exitProc();
    Platform::OS::FreePluginModule(m_handle);
    m_handle = nullptr;
}

// ---------------------------------------------------------------------------
// Creation

CVST3PluginAdapter* CVST3PluginAdapter::Create(const char* path, const FUID& classID,
                                               System::ITimerProvider* timerProvider)
{
    if (path == nullptr)
    {
        Platform::OS::SetLastErrorText("no path");
        return nullptr;
    }
    if (!PassVST3LoadCheck(path, classID, false))
        return nullptr;
    auto module = std::make_unique<CVST3Module>();
    if (!module->Load(path))
        return nullptr;
    IPluginFactory* factory = module->GetFactory();
    IComponent* component = CreateVst3Instance<IComponent>(factory, classID.toTUID());
    IAudioProcessor* processor = QueryVST3Interface<IAudioProcessor>(component);
    IEditController* controller = nullptr;
    bool singleComponent = false;
    // Frees what was made and the module, then leaves the reason (freeing
    // the module clears the last failure's text).
    const auto fail = [&](bool initialized, const std::string& text) -> CVST3PluginAdapter* {
        // The captures are by reference, so a failure at any later step frees whatever has been
        // created by then. The flag says whether the component is owed a terminate.
        FreeVst3Component(component, processor, controller, initialized, singleComponent);
        module.reset();
        Platform::OS::SetLastErrorText(text.c_str());
        return nullptr;
    };
    if (component == nullptr || processor == nullptr)
        return fail(false, component == nullptr ? "does not create the class" : "has no audio processor");

    DSP::CFilterProductInfo productInfo;
    // The second factory interface gives vendor, version and subcategories per class, so it is
    // asked first; the blocks below fill in a missing name or manufacturer from the basic records.
    if (auto* factory2 = QueryVST3Interface<IPluginFactory2>(factory))
    {
        const int32 count = factory2->countClasses();
        for (int32 i = 0; i < count; ++i)
        {
            PClassInfo2 info{};
            if (factory2->getClassInfo2(i, &info) != kResultOk || !classID.equals(info.cid))
                continue;
            productInfo.SetName(Vst3FieldText(info.name, sizeof(info.name)).c_str());
            const std::string vendor = Vst3FieldText(info.vendor, sizeof(info.vendor));
            productInfo.SetManufacturer(vendor.c_str());
            productInfo.SetCopyright(vendor.c_str());
            productInfo.SetVersion(Vst3FieldText(info.version, sizeof(info.version)).c_str());
            productInfo.SetCategory(
                GetVST3ProductCategory(Vst3FieldText(info.subCategories, sizeof(info.subCategories)).c_str()));
            break;
        }
        factory2->release();
    }
    if (productInfo.GetName()[0] == '\0')
    {
        const int32 count = factory->countClasses();
        for (int32 i = 0; i < count; ++i)
        {
            PClassInfo info{};
            if (factory->getClassInfo(i, &info) == kResultOk && classID.equals(info.cid))
            {
                productInfo.SetName(Vst3FieldText(info.name, sizeof(info.name)).c_str());
                break;
            }
        }
    }
    // The factory's vendor applies to all its classes and is used when the class itself named
    // none.
    if (productInfo.GetManufacturer()[0] == '\0')
    {
        PFactoryInfo info{};
        if (factory->getFactoryInfo(&info) == kResultOk)
        {
            const std::string vendor = Vst3FieldText(info.vendor, sizeof(info.vendor));
            productInfo.SetManufacturer(vendor.c_str());
            productInfo.SetCopyright(vendor.c_str());
        }
    }

    // Must outlive the component and controller, which are handed a plain pointer to it in
    // initialize.
    auto hostApplication = std::make_unique<CVST3HostApplication>();
    if (component->initialize(static_cast<IHostApplication*>(hostApplication.get())) != kResultOk)
        return fail(true, "refused to initialize");
    // Bus counts come from the plug-in, so they are checked before anything is sized or looped by
    // them.
    const std::string absurd = DescribeAbsurdVst3Component(component);
    if (!absurd.empty())
        return fail(true, absurd);

    // A single component is its own controller: initialised, connected and
    // terminated as the component only.
    controller = QueryVST3Interface<IEditController>(component);
    singleComponent = controller != nullptr;
    if (controller == nullptr)
    {
        // A separate controller is normally named by the component, and the same factory creates
        // it.
        TUID controllerID = {};
        if (component->getControllerClassId(controllerID) == kResultOk)
            controller = CreateVst3Instance<IEditController>(factory, controllerID);
    }
    // With no usable class ID from the component, the factory's list is searched for classes of
    // the controller category.
    if (controller == nullptr)
    {
        const int32 count = factory->countClasses();
        for (int32 i = 0; i < count; ++i)
        {
            PClassInfo info{};
            if (factory->getClassInfo(i, &info) != kResultOk ||
                Vst3FieldText(info.category, sizeof(info.category)) != kVstComponentControllerClass)
                continue;
            IEditController* candidate = CreateVst3Instance<IEditController>(factory, info.cid);
            ReleaseVST3(controller);
            controller = candidate;
        }
    }
    if (controller != nullptr)
    {
        if (!singleComponent)
            controller->initialize(static_cast<IHostApplication*>(hostApplication.get()));
        const int32 parameters = controller->getParameterCount();
        // Refused before an adapter exists, so the failure path still owns everything and can free
        // it.
        if (parameters < 0 || parameters > VST3HostLimits::kMaxParameters)
            return fail(true, "reports " + std::to_string(parameters) + " parameters");
    }

    auto* adapter = new CVST3PluginAdapter(std::move(module), component, processor, controller,
                                           std::move(hostApplication), classID, productInfo, timerProvider,
                                           singleComponent);
    // The adapter's constructor took its own references to component and controller; these calls
    // give back the ones made here.
    ReleaseVST3(controller);
    ReleaseVST3(processor);
    ReleaseVST3(component);
    // Success leaves no old failure text behind for the caller to read.
    Platform::OS::SetLastErrorText(nullptr);
    return adapter;
}

// Loads the module just for this question and creates no instance of the class. A path that is
// null, fails the check or does not load counts as not having it.
bool CVST3PluginAdapter::HasClass(const char* path, const FUID& classID)
{
    CVST3Module module;
    if (path == nullptr || !PassVST3LoadCheck(path, classID, true) || !module.Load(path))
        return false;
    const int32 count = module.GetFactory()->countClasses();
    for (int32 i = 0; i < count; ++i)
    {
        PClassInfo info{};
        if (module.GetFactory()->getClassInfo(i, &info) == kResultOk && classID.equals(info.cid))
            return true;
    }
    return false;
}

CVST3PluginAdapter::CVST3PluginAdapter(std::unique_ptr<CVST3Module> module, IComponent* component,
                                       IAudioProcessor* processor, IEditController* controller,
                                       std::unique_ptr<CVST3HostApplication> hostApplication, const FUID& classID,
                                       const DSP::IConstFilterProductInfo& productInfo,
                                       System::ITimerProvider* timerProvider, bool singleComponent)
    : m_productInfo(productInfo),
      m_module(std::move(module)),
      m_component(component),
      m_controller(controller),
      m_singleComponent(singleComponent),
      m_hostApplication(std::move(hostApplication)),
      m_presetFile(std::make_unique<CVST3PresetFile>(classID, component, controller))
{
    // Own references, balanced by the releases in the destructor; Create still drops its own
    // afterwards.
    m_component->addRef();
    if (m_controller != nullptr)
        m_controller->addRef();
    if (m_controller != nullptr && !m_singleComponent)
    {
        auto* controllerPoint = QueryVST3Interface<IConnectionPoint>(m_controller);
        auto* componentPoint = QueryVST3Interface<IConnectionPoint>(m_component);
        if (controllerPoint != nullptr && componentPoint != nullptr)
        {
            // Connected both ways, so that either half can send messages to the other. If one of
            // them lacks the interface, neither is connected.
            controllerPoint->connect(componentPoint);
            componentPoint->connect(controllerPoint);
        }
        ReleaseVST3(controllerPoint);
        ReleaseVST3(componentPoint);
        // A separate controller starts without knowing the component's values. Passing it the
        // component's state makes its parameters agree before the processor is built on top of
        // them.
        std::vector<unsigned char> state;
        if (GetVST3ComponentState(m_component, state) && !state.empty())
        {
            MemoryStream stream(state.data(), static_cast<TSize>(state.size()));
            m_controller->setComponentState(&stream);
        }
    }
    m_processor = std::make_unique<CVST3AudioProcessor>(processor, m_component, m_controller, timerProvider);
    if (m_controller != nullptr)
    {
        // Created after the processor because it keeps a plain pointer to it; Detach clears that
        // pointer before the processor is destroyed.
        m_componentHandler = new CVST3ComponentHandler(m_processor.get());
        m_controller->setComponentHandler(m_componentHandler);
        if (auto* controller2 = QueryVST3Interface<IEditController2>(m_controller))
        {
            controller2->setKnobMode(kLinearMode);
            controller2->release();
        }
        if (IPlugView* view = m_controller->createView(ViewType::kEditor))
        {
            if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) == kResultOk)
                m_editor = new CVST3EditorAdapter(view);
            // Drops the reference from createView. The editor adapter has added its own, while a
            // view without X11 support is given up here.
            view->release();
        }
    }
    // Last, because each preset is given the controller and the handler set up above.
    BuildPresets();
}

// Turns the root unit's program list into presets. It finds the first program change parameter of
// the root unit, then that unit's program list, then creates one preset per program, each holding
// the normalised value that selects it.
void CVST3PluginAdapter::BuildPresets()
{
    if (m_controller == nullptr)
        return;
    const int32 count = m_controller->getParameterCount();
    int32 programIndex = -1;
    ParameterInfo programInfo{};
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        if (m_controller->getParameterInfo(i, info) == kResultOk &&
            (info.flags & ParameterInfo::kIsProgramChange) != 0 && info.unitId == kRootUnitId)
        {
            programIndex = i;
            programInfo = info;
            break;
        }
    }
    if (programIndex <= 0)
        return;
    IUnitInfo* units = QueryVST3Interface<IUnitInfo>(m_controller);
    if (units == nullptr)
        return;
    // Stays at "none" if the root unit is not found or has no list, and then no presets are made.
    ProgramListID listID = kNoProgramListId;
    bool rootFound = false;
    for (int32 u = 0; u < units->getUnitCount() && !rootFound; ++u)
    {
        UnitInfo unit{};
        if (units->getUnitInfo(u, unit) == kResultOk && unit.id == kRootUnitId)
        {
            rootFound = true;
            listID = unit.programListId;
        }
    }
    int32 programs = 0;
    if (rootFound && listID != kNoProgramListId)
        for (int32 l = 0; l < units->getProgramListCount(); ++l)
        {
            ProgramListInfo list{};
            if (units->getProgramListInfo(l, list) == kResultOk && list.id == listID)
            {
                // The plug-in's count is capped, so a huge one cannot fill memory with presets; a
                // negative one makes the loop below do nothing.
                programs = std::min(list.programCount, VST3HostLimits::kMaxParameters);
                break;
            }
        }
    for (int32 p = 0; p < programs; ++p)
    {
        String128 name = {};
        units->getProgramName(listID, p, name);
        // Programs are spread evenly over 0..1: five of them get 0, 0.25, 0.5, 0.75 and 1. A
        // single program gets 0, which also avoids dividing by zero.
        const double value = programs > 1 ? static_cast<double>(p) / (programs - 1) : 0.0;
        m_presets.items.emplace_back(static_cast<int32>(programInfo.id), value, m_controller, m_componentHandler,
                                     VST3TextToUTF8(name));
    }
    units->release();
}

CVST3PluginAdapter::~CVST3PluginAdapter()
{
    if (m_controller != nullptr && !m_singleComponent)
    {
        // The connection points were not kept, so they are queried again and undone in the order
        // they were connected.
        auto* controllerPoint = QueryVST3Interface<IConnectionPoint>(m_controller);
        auto* componentPoint = QueryVST3Interface<IConnectionPoint>(m_component);
        if (controllerPoint != nullptr && componentPoint != nullptr)
        {
            controllerPoint->disconnect(componentPoint);
            componentPoint->disconnect(controllerPoint);
        }
        ReleaseVST3(controllerPoint);
        ReleaseVST3(componentPoint);
    }
    m_presetFile->Detach();
    m_processor->Shutdown();
    // The view belongs to the controller, so it is removed and released before the controller is
    // terminated.
    if (m_editor != nullptr)
        m_editor->Detach();
    if (m_componentHandler != nullptr)
        m_componentHandler->Detach();
    if (m_controller != nullptr)
    {
        // The controller lets go of the handler before it is terminated.
        m_controller->setComponentHandler(nullptr);
        if (!m_singleComponent)
            m_controller->terminate();
        ReleaseVST3(m_controller);
    }
    // For a single component this one terminate covers the controller as well.
    m_component->terminate();
    ReleaseVST3(m_component);
    // Destroyed before the module is freed, since plug-in interfaces can only be released while
    // the plug-in's code is loaded.
    m_processor.reset();
    m_module->Free();
    // Handler and editor are host code, so dropping these references after the unload calls
    // nothing in the plug-in.
    if (m_componentHandler != nullptr)
        m_componentHandler->release();
    if (m_editor != nullptr)
        m_editor->release();
    // The plug-in had a plain pointer to this object, so it goes after terminate and the unload.
    m_hostApplication.reset();
}

// ---------------------------------------------------------------------------
// State

bool CVST3PluginAdapter::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteInt("version", 1);
    // The write stands before "&& written", so it takes place even after an earlier failure; the
    // result still reports that failure.
    written = stream.WriteBool("bypassed", m_processor->IsBypassed()) && written;
    std::vector<unsigned char> chunk;
    written = GetVST3ComponentState(m_component, chunk) && stream.WriteBytes("chunk", chunk.data(), chunk.size()) &&
              written;
    // The controller's chunk is optional: a controller that gives no state does not make saving
    // fail.
    if (m_controller != nullptr && GetVST3ControllerState(m_controller, chunk))
        written = stream.WriteBytes("controllerChunk", chunk.data(), chunk.size()) && written;
    return written;
}

bool CVST3PluginAdapter::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    std::int32_t version = 0;
    const bool hasVersion = stream.ReadInt("version", version);
    bool bypassed = false;
    const bool hasBypassed = stream.ReadBool("bypassed", bypassed);
    // A stream without the field leaves the current bypass setting alone.
    if (hasBypassed)
        m_processor->SetBypass(bypassed);
    unsigned char* data = nullptr;
    std::size_t size = 0;
    const bool hasChunk = stream.ReadBytes("chunk", data, size);
    // ReadBytes hands over an allocated array; the pointer frees it on each way out.
    std::unique_ptr<unsigned char[]> chunk(hasChunk ? data : nullptr);
    // An empty chunk or one above the limit is not passed to the plug-in. The controller is passed
    // along with the component here, and its own chunk follows below, so that it is applied on
    // top.
    if (hasChunk && size > 0 && static_cast<std::int64_t>(size) <= VST3HostLimits::kMaxStateBytes)
        SetVST3ComponentState(m_component, m_controller, chunk.get(), size);
    if (m_controller != nullptr)
    {
        data = nullptr;
        size = 0;
        if (stream.ReadBytes("controllerChunk", data, size))
        {
            std::unique_ptr<unsigned char[]> controllerChunk(data);
            if (size > 0 && static_cast<std::int64_t>(size) <= VST3HostLimits::kMaxStateBytes)
                SetVST3ControllerState(m_controller, controllerChunk.get(), size);
        }
    }
    // The controller's chunk is left out of the result because SerializeTo may not have written
    // one. An incremental stream may omit any of the fields.
    return (hasVersion && hasBypassed && hasChunk) || stream.IsIncremental();
}

// ---------------------------------------------------------------------------
// Shell iterator

void CVST3PluginAdapter::CVST3ShellIterator::First()
{
    // An index of -1 stands both for "before the first class" and for "no class left". If loading
    // fails it simply stays at -1.
    m_index = -1;
    // The module is loaded on the first call and kept, so starting over does not load it again.
    if (m_module == nullptr)
    {
        auto module = std::make_unique<CVST3Module>();
        if (!PassVST3LoadCheck(m_path.c_str(), Steinberg::FUID(), true) || !module->Load(m_path.c_str()))
            return;
        m_module = std::move(module);
    }
    Next();
}

void CVST3PluginAdapter::CVST3ShellIterator::Next()
{
    IPluginFactory* factory = m_module != nullptr ? m_module->GetFactory() : nullptr;
    if (factory == nullptr)
    {
        m_index = -1;
        return;
    }
    const int32 count = factory->countClasses();
    // Skips classes that are not audio effects. With a controller at 0 and effects at 1 and 2,
    // First stops at 1, Next at 2, and the following Next sets -1.
    for (int32 i = m_index + 1; i < count; ++i)
    {
        PClassInfo info{};
        if (factory->getClassInfo(i, &info) == kResultOk &&
            Vst3FieldText(info.category, sizeof(info.category)) == kVstAudioEffectClass)
        {
            classInfo = info;
            m_index = i;
            return;
        }
    }
    m_index = -1;
}

void CVST3PluginAdapter::CVST3ShellIterator::SetDone()
{
    // Gives up the module at once instead of with the iterator; a later First loads it again.
    m_module.reset();
    m_index = -1;
}

} // namespace Orvex::Audio::VST3Host
