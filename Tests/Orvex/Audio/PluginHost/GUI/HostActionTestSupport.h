// What the host action tests share: a model of captures that the action
// connects to by id, a message log, a fake hosted plug-in whose parameters
// and bypass fire wherever the test calls them, its property value, and an
// owner command that records the thread and the owner lock it ran under.
#pragma once

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/ILock.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CMTEventProvider.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CQueueInvoker.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OrvexTest::HostAction
{

namespace DM = Orvex::DataModel;
namespace DMO = Orvex::DataModel::Objects;
using Orvex::Audio::PluginHost::CLoadAudioPluginAction;
using Orvex::Audio::PluginHost::CLoadAudioPluginActionFactory;

// The VST3 test bundle's editor window as the host action shows it, drawn
// headless; the X11 case compares with it.
inline std::string VST3EditorWindowReference()
{
    // Kept in one function so that the cases comparing this window name the same picture.
    return std::string(HALVANE_TEST_DATA_DIR) + "/Audio/PluginHost/GUI/host-action-vst3-editor.png";
}

// Counts its runs: connected to a capture's begin event, it counts captures.
class CCounter : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++runs; }
    // A plain int without a lock: connect the counter to events that fire on the thread that reads
    // it.
    int runs = 0;
};

class CRecordingLog : public Orvex::Core::IMessageLog
{
public:
    // A null text is stored as an empty line, since building a string from null is undefined and
    // dropping it would make the number of lines differ from the number of messages.
    void LogMessage(int, const char* text, unsigned) override { lines.emplace_back(text != nullptr ? text : ""); }
    std::vector<std::string> lines;
};

// The model objects an action connects to, by id; each capture answers as
// its read and its write interface.
class CModelDouble : public Orvex::AppEngine::IAppModelConnect
{
public:
    // The parameter is registered twice on one entry, under its write and its read interface, so a
    // lookup by either GUID reaches the same object. The entry stores a pointer, so the parameter
    // has to outlive its use through the model.
    void AddParam(const char* id, DMO::CCaptureParam& param)
    {
        auto& entry = Entry(id);
        // The explicit template argument converts the pointer to the interface type before it is
        // stored. That matters because a lookup by GUID casts straight back to that interface.
        entry.AddInterface<DM::ICaptureParam>(&param, 0, Orvex::Runtime::TTypeTraits<DM::ICaptureParam>::GetGUID());
        entry.AddInterface<DM::IConstCaptureParam>(&param, 0,
                                                   Orvex::Runtime::TTypeTraits<DM::IConstCaptureParam>::GetGUID());
    }
    // Works as AddParam does, for the string's write and read interfaces.
    void AddString(const char* id, DMO::CCaptureString& string)
    {
        auto& entry = Entry(id);
        entry.AddInterface<DM::ICaptureString>(&string, 0,
                                               Orvex::Runtime::TTypeTraits<DM::ICaptureString>::GetGUID());
        entry.AddInterface<DM::IConstCaptureString>(&string, 0,
                                                    Orvex::Runtime::TTypeTraits<DM::IConstCaptureString>::GetGUID());
    }
    // The hosted plug-in's property goes in this way, again under both of its interfaces.
    void AddProperty(const char* id, DMO::CCaptureCustomProperty& property)
    {
        auto& entry = Entry(id);
        entry.AddInterface<DM::ICaptureCustomProperty>(
            &property, 0, Orvex::Runtime::TTypeTraits<DM::ICaptureCustomProperty>::GetGUID());
        entry.AddInterface<DM::IConstCaptureCustomProperty>(
            &property, 0, Orvex::Runtime::TTypeTraits<DM::IConstCaptureCustomProperty>::GetGUID());
    }
    template <typename TItf>
    void AddAs(const char* id, TItf* object, const char* guid)
    {
        // Nothing checks that the GUID belongs to TItf. A wrong pair would hand out the pointer as
        // another type, so callers pass the two together.
        Entry(id).AddInterface<TItf>(object, 0, guid);
    }
    // Makes an id that is found but has no interface added to it, which lets a test tell a missing
    // object from one of the wrong kind.
    void AddPlain(const char* id) { Entry(id); }
    // Destroys the entry, so a pointer got from GetObject for this id must not be used afterwards.
    // The capture behind it is not touched.
    void Remove(const char* id) { m_objects.erase(id); }

    Orvex::Runtime::IDynamicObject* GetObject(const char* id) override
    {
        // A null id is looked up as an empty one, because a std::string key cannot be built from
        // null. An id that was not added gives null.
        const auto found = m_objects.find(id != nullptr ? id : "");
        return found != m_objects.end() ? found->second.get() : nullptr;
    }
    Orvex::System::IThreadInvoker* GetThreadInvoker() override { return invoker; }
    Orvex::System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    // Borrowed and null until set; CHostModel points it at its own invoker.
    Orvex::System::IThreadInvoker* invoker = nullptr;

private:
    Orvex::Runtime::CDynamicObject& Entry(const char* id)
    {
        // operator[] puts in a null pointer for a new id, which is then filled. Adding again under
        // a known id extends the same object instead of replacing it.
        auto& entry = m_objects[id];
        if (entry == nullptr)
            entry = std::make_unique<Orvex::Runtime::CDynamicObject>();
        return *entry;
    }

    // Held by pointer, so an entry keeps its address while others come and go and the action can
    // keep what it looked up.
    std::map<std::string, std::unique_ptr<Orvex::Runtime::CDynamicObject>> m_objects;
};

// The owner's lock and state command: each run records its thread and
// whether the lock was held.
class COwner
{
public:
    class CLock : public Orvex::Core::ILock
    {
    public:
        // The count goes up after the lock is taken and down before it is released, so a thread
        // still waiting is not counted and held is above zero only while the lock is really owned.
        void Lock() override
        {
            m_lock.Lock();
            ++held;
        }
        void Unlock() override
        {
            --held;
            m_lock.Unlock();
        }
        // Atomic because the commands read it without taking the lock. It tells that some thread
        // holds the lock, not which one, and as a count it would also stay above zero until the
        // last of nested unlocks.
        std::atomic<int> held{0};

    private:
        Orvex::System::CCriticalSection m_lock;
    };

    class CStateCommand : public Orvex::Core::ICommand
    {
    public:
        explicit CStateCommand(CLock& lock) : m_lock(lock) {}
        // May run on several threads, so the list has a mutex of its own. Taking the owner's lock
        // here instead would change the very thing being recorded.
        void Execute() override
        {
            std::lock_guard<std::mutex> guard(m_runsLock);
            // The thread and the lock state are taken inside the run itself. If the lock is held
            // once, the count is 1 and underLock is true.
            runs.push_back({std::this_thread::get_id(), m_lock.held.load() > 0});
        }
        struct Run
        {
            std::thread::id thread;
            bool underLock;
        };
        // Returns a copy made under the mutex, so a test can look through it while further runs
        // are added.
        std::vector<Run> Runs() const
        {
            std::lock_guard<std::mutex> guard(m_runsLock);
            return runs;
        }
        // Goes through Runs for its locking; the number may be out of date as soon as it is
        // returned if other threads still run the command.
        std::size_t Count() const { return Runs().size(); }

    private:
        CLock& m_lock;
        // Mutable so that the const readers can lock it.
        mutable std::mutex m_runsLock;
        std::vector<Run> runs;
    };

    CLock lock;
    // Built from the lock, which therefore has to be declared before it.
    CStateCommand command{lock};
};

// Records, per run, whether the owner lock was held.
class COwnerLockWitness : public Orvex::Core::ICommand
{
public:
    explicit COwnerLockWitness(const COwner::CLock& lock) : m_lock(lock) {}
    // The list has no mutex, unlike that of the state command, so the runs and the reading of it
    // belong on one thread.
    void Execute() override { held.push_back(m_lock.held.load() > 0); }
    std::vector<bool> held;

private:
    const COwner::CLock& m_lock;
};

// A hosted parameter as the hosts make them: its events may fire on the
// plug-in's threads while the GUI thread connects and disconnects, and its
// value is read on the GUI thread while a plug-in thread writes it. Over 0
// to 1, as the hosts present them (it clamps).
class CHostedParam : public DMO::CMTCaptureParam
{
public:
    // The range is set while the parameter is being built, before another thread can know of it.
    // The value starts at 0, which is where the first Gesture begins.
    CHostedParam() { GetEditableInfo() = DMO::CParamInfo(DMO::kParamReal, 0.0, 1.0, 0.0); }
};

class CParameterList : public Orvex::Containers::IVector<DM::ICaptureParam>
{
public:
    // Builds all parameters up front; the constructor is the one place here that adds any, so
    // their number stays fixed while a host is connected. A count of 0 gives an empty list.
    explicit CParameterList(int count)
    {
        for (int i = 0; i < count; ++i)
            params.push_back(std::make_unique<CHostedParam>());
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(params.size()); }
    // The index is not checked and has to lie between 0 and the count minus 1.
    const DM::ICaptureParam* GetAt(std::int32_t index) const override { return params[index].get(); }
    DM::ICaptureParam* GetAt(std::int32_t index) override { return params[index].get(); }
    // Held by pointer, so that a parameter stays at the same address for the hosts and threads
    // that refer to it.
    std::vector<std::unique_ptr<CHostedParam>> params;
};

// A processor whose parameters and bypass the test moves, from any thread;
// with `notifies` it tells of bypass changes.
class CFakeProcessor : public Orvex::Audio::Plugin::IAudioProcessor
{
public:
    CFakeProcessor(int parameters, bool notifies) : parameterList(parameters), m_notifies(notifies) {}

    // Both configuration queries answer from the same object, so the current layout is the one
    // that is offered.
    const Orvex::Audio::DSP::IProcessInfo& GetIOConfigurations() const override { return m_info; }
    const Orvex::Audio::DSP::IIOConfiguration& GetIOConfiguration() const override { return m_info; }
    std::int32_t GetTailSize() const override { return 0; }
    std::int32_t GetLatency() const override { return 0; }
    // This and the other processing calls do nothing: the double stands for a plug-in's parameters
    // and bypass, and Process leaves the output buffers as they are.
    void Prepare(double, const Orvex::Audio::DSP::ProcessingSetup&) override {}
    void Start() override {}
    void Process(const Orvex::Audio::DSP::FilterProcessData&) override {}
    std::int32_t FilterHook(std::intptr_t, std::intptr_t, std::intptr_t) override { return 0; }
    void Stop() override {}
    void SetBypass(bool bypassed) override
    {
        // The exchange stores the new state and yields the former one in a single step, so a
        // change is told once even if two threads set the same value together. Setting true twice
        // from false notifies once. Without m_notifies the state still changes, silently.
        if (m_bypassed.exchange(bypassed) != bypassed && m_notifies)
            m_bypassChanged.Notify();
    }
    bool IsBypassed() const override { return m_bypassed.load(); }
    // Null stands for a plug-in that does not tell of bypass changes; whoever wants the state then
    // has to read IsBypassed.
    Orvex::Core::IEventProvider* GetBypassChangedEvent() override { return m_notifies ? &m_bypassChanged : nullptr; }
    Orvex::Containers::IVector<DM::ICaptureParam>& GetParameters() override { return parameterList; }
    const Orvex::Containers::IConstVector<DM::ICaptureParam>& GetConstParameters() const override
    {
        return parameterList;
    }
    // Ignores the value, so a test moves a parameter through the parameter object itself or
    // through Gesture.
    void SetParameter(std::int32_t, double) override {}

    // A gesture of the plug-in's own: begin, `changes` values (each differs
    // from the one before, within the range), end.
    void Gesture(int index, int changes)
    {
        // The index is not checked against the number of parameters given to the constructor.
        CHostedParam& param = *parameterList.params[static_cast<std::size_t>(index)];
        param.BeginCapture();
        // From the starting value 0, three changes give 0.75, 0.25 and 0.75. Staying clear of the
        // value before keeps a set from being taken for no change. With 0 changes the gesture is a
        // begin and an end alone.
        for (int i = 0; i < changes; ++i)
            param.SetValue(param.GetValue() < 0.5 ? 0.75 : 0.25);
        param.EndCapture();
    }

    CParameterList parameterList;

private:
    Orvex::Audio::DSP::CProcessInfo m_info{2, 2};
    bool m_notifies;
    // Atomic, as the test may change it on one thread while the GUI thread reads it.
    std::atomic<bool> m_bypassed{false};
    // The thread-safe provider, since a notification may come from a test thread while the GUI
    // thread connects or disconnects.
    Orvex::System::CMTEventProvider m_bypassChanged;
};

class CFakePlugin : public Orvex::Audio::Plugin::IAudioPlugin
{
public:
    CFakePlugin(const char* name, int parameters, bool notifies)
        : processor(parameters, notifies), m_product("Tests", name)
    {
    }

    const Orvex::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_product; }
    // The processor is a member, so the pointer is good for as long as the plug-in object is.
    Orvex::Audio::Plugin::IAudioProcessor* GetProcessor() override { return &processor; }
    Orvex::Audio::Plugin::IPluginEditor* GetEditor() override { return editor; }
    // No presets of any kind: the four preset queries answer null, so code that uses this plug-in
    // has to take that as an answer.
    Orvex::Containers::IVector<Orvex::Audio::Plugin::IPreset>* GetPresets() override { return nullptr; }
    Orvex::System::IFileLoader* GetPresetLoader() override { return nullptr; }
    Orvex::System::IFileSaver* GetPresetSaver() override { return nullptr; }
    Orvex::Audio::Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }
    // Saving reports success without writing, and loading without reading, so the state of the
    // fake is not carried by a stream.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override { return true; }

    CFakeProcessor processor;
    // Null, a plug-in without an editor, until a test assigns one. The fake does not delete it, so
    // it stays the test's own.
    Orvex::Audio::Plugin::IPluginEditor* editor = nullptr;

private:
    Orvex::Audio::DSP::CFilterProductInfo m_product;
};

// A hosted value over a fake plug-in (null: missing); copies share it.
class CFakeValue : public Orvex::Audio::PluginHost::CAudioPluginPropertyValue
{
public:
    // Serves both as the class identity and as the key under which GetObject gives out the
    // concrete type.
    static constexpr char kClassGUID[] = "{2B9F3C1E-6A47-4D0B-8E55-0F1A2B3C4D5E}";

    // Takes over the plug-in, so pass one made with new and do not delete it. The name is stored
    // apart from the plug-in, because a missing one still has to be named.
    CFakeValue(const char* name, CFakePlugin* plugin) : m_name(name) { SetFakePlugin(plugin); }
    CFakeValue(const CFakeValue& other) = default;

    // Owned from now on; null: missing.
    void SetFakePlugin(CFakePlugin* plugin)
    {
        using Item = Orvex::Core::MTRefCountItem<Orvex::Audio::Plugin::IAudioPlugin*,
                                                 Orvex::Core::TOwnership<Orvex::Audio::Plugin::IAudioPlugin>>;
        // The plug-in is wrapped in a reference-counted item with ownership, so that several
        // values can refer to it without one of them deleting it under the others. A null plug-in
        // is wrapped in the same way.
        SetPluginItem(new Item(plugin));
    }

    // Answers from the stored name and not from the plug-in's product info, so it works for a
    // missing plug-in too.
    Orvex::Core::CCharString GetPluginName() const override { return Orvex::Core::CCharString(m_name.c_str()); }
    void ConnectPreferences(Orvex::Runtime::INamedObjectsFactory*) override {}
    void DisconnectPreferences() override {}
    // The caller owns the clone. It is a new value over the same plug-in, so it compares equal to
    // its source.
    DMO::IDynamicPropertyValue* Clone() const override { return new CFakeValue(*this); }
    const char* GetClassGUID() const override { return kClassGUID; }
    bool IsEqual(const DMO::IDynamicPropertyValue& other) const override
    {
        // A value of another class does not know this GUID and gives null, which makes it unequal.
        // Between two fakes the plug-in pointer decides and the name does not count, so two
        // missing plug-ins are equal even under different names.
        const auto* value = static_cast<const CFakeValue*>(other.GetObject(kClassGUID));
        return value != nullptr && value->GetPlugin() == GetPlugin();
    }
    const void* GetObject(const char* key) const override
    {
        // Compares the text of the key, not its address, so the key must not be null. The pointer
        // goes out untyped as a CFakeValue, the type that IsEqual casts it back to; other keys are
        // left to the base class.
        return std::strcmp(key, kClassGUID) == 0 ? this : CAudioPluginPropertyValue::GetObject(key);
    }
    void* GetObject(const char* key) override
    {
        return std::strcmp(key, kClassGUID) == 0 ? this : CAudioPluginPropertyValue::GetObject(key);
    }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override { return true; }

private:
    std::string m_name;
};

// The skin's widget: a child window inside a top-level window at (100, 100).
class CSkinWindow
{
public:
    static constexpr const char* kClass = "HalvaneHostActionTestSkin";

    CSkinWindow()
    {
        namespace W = Platform::Windowing;
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.RegisterWindowClass(W::WindowClass{kClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kClass;
        info.style = W::WS_VISIBLE;
        info.x = 100;
        info.y = 100;
        info.width = 400;
        info.height = 300;
        top = system.CreateWindow(info);
        // The same info is used again with a new parent, style and position. The class and the
        // size of 400 by 300 carry over, so the child is as large as its parent.
        info.parent = top;
        info.style = W::WS_VISIBLE | W::WS_CHILD;
        // A child's position is relative to its parent, so 0, 0 puts it at the parent's own origin
        // instead of a further 100 to the right and down.
        info.x = 0;
        info.y = 0;
        child = system.CreateWindow(info);
        // The model offers the child as the skin's widget. The pointer is not deleted here and is
        // of no use once the window is gone.
        widget = Orvex::GUI::GetWidgetAdapter(child);
    }
    ~CSkinWindow()
    {
        Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
        // A test may have destroyed the window itself. Destroying the top-level window takes the
        // child with it, so the child needs no call of its own.
        if (system.IsWindow(top))
            system.DestroyWindow(top);
    }
    // A copy would hold the same handles and destroy the window while the first object still uses
    // it.
    CSkinWindow(const CSkinWindow&) = delete;
    CSkinWindow& operator=(const CSkinWindow&) = delete;

    Platform::Windowing::WindowHandle top;
    Platform::Windowing::WindowHandle child;
    Orvex::GUI::CWidgetBase* widget = nullptr;
};

// "global": a factory of nothing.
class CEmptyGlobal : public Orvex::Runtime::INamedObjectsFactory
{
public:
    // Each request is answered with null, so the action finds the "global" object but gets nothing
    // out of it.
    void* CreateObject(const char*, const char*, Orvex::System::IThreadInvoker*) override { return nullptr; }
    bool DestroyObject(void*, const char*) override { return false; }
    Orvex::Containers::IConstValueIterator<const char*>* GetNames() override { return nullptr; }
};

// The model of one hosted plug-in: "dsp.input_property3", the "dsp." values
// (48 kHz, 512, two channels, no busses), "alive" at 1, "global", and the
// optional parameters and strings under their attribute names.
struct CHostModel
{
    CHostModel()
    {
        // Clamping goes off before the first value is set, since 48000 or 512 would otherwise be
        // cut to the parameter's range. It also lets a test put in window positions and error
        // values of any size.
        for (DMO::CCaptureParam* param : {&sampleRate, &blockSize, &channels, &busses, &alive, &error, &loaded,
                                          &bypass, &showEditor, &hPosition, &vPosition, &trackUndo, &onTop})
            param->SetClamp(false);
        sampleRate.SetValue(48000.0);
        blockSize.SetValue(512.0);
        channels.SetValue(2.0);
        // Set before an action can connect, so it finds the model already alive.
        alive.SetValue(1.0);
        trackUndo.SetValue(1.0);
        model.AddProperty("dsp.input_property3", property);
        model.AddParam("dsp.sample_rate", sampleRate);
        model.AddParam("dsp.max_block_size", blockSize);
        // One parameter answers for both the input and the output count, so a test that changes it
        // moves the two together.
        model.AddParam("dsp.connected_inputs_count", channels);
        model.AddParam("dsp.connected_outputs_count", channels);
        // The busses are shared in the same way. Their value is not set above, so they keep the
        // one they start with.
        model.AddParam("dsp.input_busses_count", busses);
        model.AddParam("dsp.output_busses_count", busses);
        model.AddParam("alive", alive);
        model.AddAs<Orvex::Runtime::INamedObjectsFactory>("global", &global,
                                                         Orvex::Runtime::GUIDs::Interface::INamedObjectsFactory);
        // Registered as an IWidget under that interface's own id. The skin member has created its
        // windows by now, so the pointer is set.
        model.AddAs<Orvex::GUI::IWidget>("orvexUI.widget", skin.widget, Orvex::GUI::IWidget::kInterfaceId);
        // From here on the ids are short names of the test's own. The action gets to know them
        // through the attributes that MakeAction fills in.
        model.AddParam("error", error);
        model.AddParam("loaded", loaded);
        model.AddParam("bypass", bypass);
        model.AddParam("show", showEditor);
        model.AddParam("h", hPosition);
        model.AddParam("v", vPosition);
        model.AddParam("undo", trackUndo);
        model.AddParam("top", onTop);
        model.AddString("name", name);
        model.AddString("custom", customName);
        model.AddString("vstpath", vstPath);
        // Without this the model would give the action a null invoker.
        model.invoker = &invoker;
    }

    // An action over this model with the given extra attributes.
    std::unique_ptr<CLoadAudioPluginAction> MakeAction(const std::vector<std::pair<const char*, const char*>>& extra)
    {
        // The action is given the addresses of this model's lock and command, so it has to be
        // destroyed before the model is.
        auto action = std::make_unique<CLoadAudioPluginAction>(&owner.lock, &owner.command);
        // The hosted property is bound for each action made here; the other bindings depend on the
        // extra pairs.
        action->GetAttributes().pluginPropertyId = "dsp.input_property3";
        auto& a = action->GetAttributes();
        for (const auto& [key, value] : extra)
        {
            // Copied into a std::string so that the comparisons below look at the text and not at
            // the pointers.
            const std::string k = key;
            // Picks the attribute that the short key stands for. The pair {"h", "h"} stores "h" in
            // pluginEditorHPositionParamId, and the action then looks up the model object of that
            // id.
            std::string* target = k == "name"      ? &a.pluginNameStringId
                                  : k == "custom"  ? &a.pluginCustomNameStringId
                                  : k == "error"   ? &a.pluginErrorParamId
                                  : k == "loaded"  ? &a.pluginLoadedParamId
                                  : k == "bypass"  ? &a.pluginBypassParamId
                                  : k == "show"    ? &a.pluginShowEditorParamId
                                  : k == "h"       ? &a.pluginEditorHPositionParamId
                                  : k == "v"       ? &a.pluginEditorVPositionParamId
                                  : k == "undo"    ? &a.trackPluginUndoParamId
                                  : k == "top"     ? &a.alwaysOnTopParamId
                                  : k == "vstpath" ? &a.vstPathStringId
                                  : k == "prefix"  ? &a.displayPrefix
                                                   : nullptr;
            // A key that is not in the chain is passed over without a message, so a mistyped one
            // leaves its attribute at the default.
            if (target != nullptr)
                *target = value;
        }
        // Messages of the action end up in log, which therefore has to outlive it as well.
        action->SetListener(&log);
        return action;
    }

    // Every optional object bound.
    std::unique_ptr<CLoadAudioPluginAction> MakeFullAction()
    {
        // Key and model id are the same word in each pair. The keys "top" and "prefix" are not
        // among them, so a test that needs those passes them to MakeAction itself.
        return MakeAction({{"name", "name"},
                           {"custom", "custom"},
                           {"error", "error"},
                           {"loaded", "loaded"},
                           {"bypass", "bypass"},
                           {"show", "show"},
                           {"h", "h"},
                           {"v", "v"},
                           {"undo", "undo"},
                           {"vstpath", "vstpath"}});
    }

    // Takes a temporary, as in Hold(CFakeValue("Delay", plugin)). That value ends with the call,
    // and from then on the plug-in is reached through the property.
    void Hold(CFakeValue&& value) { property.SetValue(value); }

    // Declared first and so destroyed last: the windows are still there while the model that
    // points to the widget is taken down.
    CSkinWindow skin;
    CEmptyGlobal global;
    CModelDouble model;
    CQueueInvoker invoker;
    CRecordingLog log;
    // Holds both the lock and the state command that the actions are built with, so a test can
    // check on which thread, and under which lock, a change was reported.
    COwner owner;
    // The property the hosted plug-in is put into, through Hold or directly. Like the captures
    // below it is declared after the model, whose entries merely point to it.
    DMO::CCaptureCustomProperty property;
    DMO::CCaptureParam sampleRate;
    DMO::CCaptureParam blockSize;
    DMO::CCaptureParam channels;
    DMO::CCaptureParam busses;
    DMO::CCaptureParam alive;
    DMO::CCaptureParam error;
    DMO::CCaptureParam loaded;
    DMO::CCaptureParam bypass;
    DMO::CCaptureParam showEditor;
    DMO::CCaptureParam hPosition;
    DMO::CCaptureParam vPosition;
    DMO::CCaptureParam trackUndo;
    DMO::CCaptureParam onTop;
    DMO::CCaptureString name;
    DMO::CCaptureString customName;
    DMO::CCaptureString vstPath;
};

} // namespace OrvexTest::HostAction
