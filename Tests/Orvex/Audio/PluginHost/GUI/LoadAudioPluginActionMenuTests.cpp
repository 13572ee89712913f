#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "HostMappingTestSupport.h"

#include "Orvex/Audio/PluginHost/MIDI/CMIDIRoutingTable.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/System/CClipboard.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace OrvexTest::HostAction
{

// A fake plug-in whose own thread, from its making to its end, makes
// gestures on each of its parameters in turn, a short pause between them,
// but the last: a parameter has one writer, and that one is its editor's.
class CAutomatedPlugin : public CFakePlugin
{
public:
    // At least two parameters.
    CAutomatedPlugin(const char* name, int parameters)
        : CFakePlugin(name, parameters, true), m_thread([this, parameters] {
              for (int n = 0; !m_stop.load(); ++n)
              {
                  processor.Gesture(n % (parameters - 1), 2);
                  std::this_thread::sleep_for(std::chrono::microseconds(50));
              }
          })
    {
    }
    ~CAutomatedPlugin() override
    {
        m_stop.store(true);
        m_thread.join();
    }
    CAutomatedPlugin(const CAutomatedPlugin&) = delete;
    CAutomatedPlugin& operator=(const CAutomatedPlugin&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A hosted value that travels through the clipboard: pasted, it makes a new
// plug-in with as many parameters, automated by its own thread or not.
class CPastedPluginValue : public CFakeValue
{
public:
    static const char* GetStaticTypeGUID() { return "{0C8E5A2F-7B14-4E96-9D3A-5F6B7C8D9E01}"; }

    CPastedPluginValue() : CFakeValue("", nullptr) {}
    CPastedPluginValue(const char* name, int parameters, bool automated)
        : CFakeValue(name, nullptr), m_plugin(name), m_parameters(parameters), m_automated(automated)
    {
        MakePlugin();
    }
    DMO::IDynamicPropertyValue* Clone() const override { return new CPastedPluginValue(*this); }
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteString("Plugin", m_plugin.c_str()) && stream.WriteInt("Parameters", m_parameters) &&
               stream.WriteInt("Automated", m_automated ? 1 : 0);
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        char* name = nullptr;
        if (!stream.ReadString("Plugin", name))
            return false;
        const std::unique_ptr<char[]> owned(name);
        std::int32_t automated = 0;
        if (!stream.ReadInt("Parameters", m_parameters) || !stream.ReadInt("Automated", automated) ||
            m_parameters < 2 || m_parameters > 64)
            return false;
        m_plugin = owned.get();
        m_automated = automated != 0;
        MakePlugin();
        return true;
    }
    Orvex::Core::CCharString GetPluginName() const override { return Orvex::Core::CCharString(m_plugin.c_str()); }

private:
    void MakePlugin()
    {
        SetFakePlugin(m_automated ? new CAutomatedPlugin(m_plugin.c_str(), m_parameters)
                                  : new CFakePlugin(m_plugin.c_str(), m_parameters, true));
    }

    std::string m_plugin;
    std::int32_t m_parameters = 0;
    bool m_automated = false;
};

} // namespace OrvexTest::HostAction

template struct Orvex::Runtime::TStaticFactory<OrvexTest::HostAction::CPastedPluginValue,
                                               Orvex::Audio::PluginHost::IAudioPluginPropertyValue>;

namespace OrvexTest::HostAction
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Audio::MIDI::CMIDIRoutingTable;
using Lines = std::vector<std::string>;

// The menu as lines: two spaces per sub-menu level, "-" for a separator,
// "*" before a checked item, "~" before a greyed one.
void ReadMenu(W::MenuHandle menu, const std::string& indent, Lines& lines)
{
    const int count = W::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
    {
        W::MenuItemInfo item;
        ASSERT_TRUE(W::GetMenuItemInfo(menu, i, item));
        if ((item.type & W::MFT_SEPARATOR) != 0)
        {
            lines.push_back(indent + "-");
            continue;
        }
        std::string marks;
        if ((item.state & W::MFS_CHECKED) != 0)
            marks += "*";
        if ((item.state & W::MFS_GRAYED) == W::MFS_GRAYED)
            marks += "~";
        lines.push_back(indent + marks + item.text);
        if (item.subMenu)
            ReadMenu(item.subMenu, indent + "  ", lines);
    }
}

// The action with a recording popup: the tree shown and whether the owner
// lock was held while it was tracked; `choose`, when set, plays the user's
// choice, which runs before the popup returns.
class CRecordingAction : public CLoadAudioPluginAction
{
public:
    using CLoadAudioPluginAction::CLoadAudioPluginAction;

    std::vector<Lines> shown;
    std::vector<bool> underLock;
    std::function<void(CRecordingAction&)> choose;

    // Chooses the enabled item titled `text` of the menu being tracked, at
    // any depth, as a click does; false when there is none.
    bool Choose(const std::string& text) { return m_tracked != nullptr && ChooseIn(m_tracked->GetNativeHandle(), text); }

protected:
    void TrackMenu(Orvex::GUI::CPopupMenu& menu, const Orvex::Core::C2DPoint&) override
    {
        Lines lines;
        ReadMenu(menu.GetNativeHandle(), "", lines);
        shown.push_back(lines);
        auto* lock = static_cast<COwner::CLock*>(GetOwnerLock());
        underLock.push_back(lock->held.load() > 0);
        m_tracked = &menu;
        if (choose)
            choose(*this);
        m_tracked = nullptr;
    }

private:
    static bool ChooseIn(W::MenuHandle menu, const std::string& text)
    {
        const int count = W::GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i)
        {
            W::MenuItemInfo item;
            if (!W::GetMenuItemInfo(menu, i, item))
                return false;
            if (item.subMenu)
            {
                if (ChooseIn(item.subMenu, text))
                    return true;
            }
            else if (item.text == text && (item.state & W::MFS_GRAYED) != W::MFS_GRAYED)
            {
                const W::Message chosen{W::WindowHandle(), W::WM_MENUCOMMAND, static_cast<W::WParam>(i),
                                        static_cast<W::LParam>(menu.Value())};
                return Orvex::GUI::CMenuBase::OnMenuCommand(chosen) == i;
            }
        }
        return false;
    }

    Orvex::GUI::CPopupMenu* m_tracked = nullptr;
};

class LoadAudioPluginActionMenuTest : public ::testing::Test
{
protected:
    void SetUp() override { Orvex::System::CClipboard::GetInstance().Clear(); }
    void TearDown() override
    {
        if (action != nullptr)
            action->Disconnect();
        m.invoker.RunAll();
    }

    // A recording action with the mapping controls, copy and paste on.
    CRecordingAction& Make(int controls = kControls)
    {
        auto made = m.MakeMappingAction(controls);
        action = std::make_unique<CRecordingAction>(&m.owner.lock, &m.owner.command);
        action->GetAttributes() = made->GetAttributes();
        action->GetAttributes().enableCopyPaste = true;
        action->SetListener(&m.log);
        return *action;
    }

    Lines Show()
    {
        action->Connect(m.model);
        action->Execute();
        return action->shown.empty() ? Lines() : action->shown.back();
    }

    // The lines of the sub-menu titled `title` at the top level.
    static Lines SubMenu(const Lines& lines, const std::string& title)
    {
        Lines result;
        bool inside = false;
        for (const std::string& line : lines)
        {
            const bool top = line.rfind("  ", 0) != 0;
            if (top)
                inside = line == title || line == "*" + title || line == "~" + title || line == "*~" + title;
            else if (inside)
                result.push_back(line.substr(2));
        }
        return result;
    }

    CMappingModel m;
    std::unique_ptr<CRecordingAction> action;
};

TEST_F(LoadAudioPluginActionMenuTest, AnEmptyPropertyOffersLoadingAndPasting)
{
    Make();
    EXPECT_EQ(Show(), (Lines{"Load VST...", "Load VST3...", "~Paste", "~Paste with Map", "-", "*Track Undo"}));
    EXPECT_EQ(action->underLock, (std::vector<bool>{true}));
    EXPECT_EQ(m.owner.lock.held.load(), 0);
}

TEST_F(LoadAudioPluginActionMenuTest, AMissingModuleOffersInfoAGreyedBypassAndRemoval)
{
    m.Hold(CFakeValue("Echo", nullptr));
    Make();
    action->GetAttributes().paramMappingPropertyId.clear();
    EXPECT_EQ(Show(), (Lines{"More Info", "~Bypass", "-", "Load VST...", "Load VST3...", "~Paste", "Remove Plug-in",
                             "-", "*Track Undo"}));
}

TEST_F(LoadAudioPluginActionMenuTest, ALoadedPluginsMenu)
{
    m.Load(2);
    m.SetTable({{}, {}, {{kPlugin, 1}}});
    Make(2);
    const Lines lines = Show();
    EXPECT_EQ(lines, (Lines{"Show Editor",
                            "Bypass",
                            "~Presets",
                            "Cut",
                            "Copy",
                            "Center Editor",
                            "Capture As Impulse",
                            "-",
                            "Load VST...",
                            "Load VST3...",
                            "~Paste",
                            "~Paste with Map",
                            "Remove Plug-in",
                            "-",
                            "*Params Map",
                            "  Map All Params",
                            "  Learn Mode (Off)",
                            "  Reset All Assignments",
                            "  -",
                            "  P0",
                            "  *P1 (Assign # 2)",
                            "Audio I/O...",
                            "-",
                            "Rename...",
                            "*Track Undo"}));
}

TEST_F(LoadAudioPluginActionMenuTest, ParametersGroupByTwentyAboveTwenty)
{
    const struct
    {
        int parameters;
        Lines titles;
    } cases[] = {{45, {"P0 ...", "P20 ...", "P40 ..."}}, {20, {}}, {21, {"P0 ...", "P20 ..."}}};
    for (const auto& c : cases)
    {
        m.Load(c.parameters);
        m.SetTable({{{kPlugin, 41}}});
        Make();
        const Lines map = SubMenu(Show(), "Params Map");
        Lines titles;
        std::size_t items = 0;
        for (const std::string& line : map)
        {
            if (line.find(" ...") != std::string::npos && line.rfind("  ", 0) != 0)
                titles.push_back(line[0] == '*' ? line.substr(1) : line);
            if (line.rfind("  P", 0) == 0 || line.rfind("  *P", 0) == 0 || line.rfind("P", 0) == 0 ||
                line.rfind("*P", 0) == 0)
                ++items;
        }
        EXPECT_EQ(titles, c.titles) << c.parameters;
        EXPECT_EQ(items, static_cast<std::size_t>(c.parameters) + c.titles.size()) << c.parameters;
        action->Disconnect();
        action.reset();
    }
    // The group holding the assigned parameter is checked with it.
    m.Load(45);
    m.SetTable({{{kPlugin, 41}}});
    Make();
    const Lines map = SubMenu(Show(), "Params Map");
    EXPECT_NE(std::find(map.begin(), map.end(), "*P40 ..."), map.end());
    EXPECT_NE(std::find(map.begin(), map.end(), "  *P41 (Knob 0)"), map.end());
}

TEST_F(LoadAudioPluginActionMenuTest, LearnModeTextsAndChecks)
{
    m.Load(2);
    Make();
    action->Connect(m.model);
    action->OnToggleLearnMode();
    action->Execute();
    EXPECT_EQ(SubMenu(action->shown.back(), "Params Map")[1], "*Learn Mode (On)");
    action->OnToggleLearnMode();
    action->Execute();
    EXPECT_EQ(SubMenu(action->shown.back(), "Params Map")[1], "Learn Mode (Off)");
}

// What is chosen runs under the owner lock, which a hosted gesture's end
// takes under the hosted event's lock: learning and the mapped parameters
// start listening to the hosted events once the menu is closed.
TEST_F(LoadAudioPluginActionMenuTest, LearningAndMappingChosenFromTheMenuListenOnceTheOwnerLockIsReleased)
{
    m.Load(2);
    Make();
    std::size_t learnersWhileTracked = 99;
    action->choose = [&learnersWhileTracked](CRecordingAction& chosen) {
        chosen.OnToggleLearnMode();
        chosen.OnMapAllParams();
        learnersWhileTracked = chosen.GetParamLearnersCount() + chosen.GetMappedParametersCount();
    };
    COwnerLockWitness tableWrites(m.owner.lock);
    COwnerLockWitness nameWrites(m.owner.lock);
    m.mapping.GetValueChangedEvent().Connect(&tableWrites);
    m.names[1].GetValueChangedEvent().Connect(&nameWrites);
    Show();
    EXPECT_EQ(learnersWhileTracked, 0u);
    EXPECT_TRUE(action->IsLearnMode());
    EXPECT_EQ(action->GetParamLearnersCount(), 2u);
    EXPECT_EQ(action->GetMappedParametersCount(), 2u);
    EXPECT_EQ(tableWrites.held, std::vector<bool>{true});
    EXPECT_STREQ(m.names[1].GetValue(), "P1");
    EXPECT_EQ(nameWrites.held, std::vector<bool>{false});
    m.mapping.GetValueChangedEvent().DisconnectAll(&tableWrites);
    m.names[1].GetValueChangedEvent().DisconnectAll(&nameWrites);
}

// The connections on a fake plug-in's events: the begin, value and end of
// each parameter and the processor's bypass. One thread only.
std::size_t ConnectionsOn(CFakePlugin& plugin)
{
    const auto connections = [](Orvex::Core::IEventProvider& event) {
        return dynamic_cast<Orvex::Core::CEventProvider&>(event).GetConnectionCount();
    };
    std::size_t count = connections(*plugin.processor.GetBypassChangedEvent());
    for (const auto& param : plugin.processor.parameterList.params)
        count += connections(param->GetBeginCaptureEvent()) + connections(param->GetValueChangedEvent()) +
                 connections(param->GetEndCaptureEvent());
    return count;
}

// The fake plug-in the property holds; null without one.
CFakePlugin* PluginIn(const DMO::CCaptureCustomProperty& property)
{
    const auto* value = static_cast<const CFakeValue*>(property.GetValue().GetObject(CFakeValue::kClassGUID));
    return value != nullptr && value->GetPlugin() != nullptr ? static_cast<CFakePlugin*>(value->GetPlugin()->Get())
                                                             : nullptr;
}

// What is chosen runs under the owner lock, which a hosted gesture's end
// takes under the hosted event's lock: a plug-in pasted or removed from the
// menu is the loaded one at once, but the action joins its events, and
// leaves those of the plug-in it replaced (held until then), once the menu
// is closed. Meanwhile the old plug-in's listeners post nothing.
TEST_F(LoadAudioPluginActionMenuTest, PluginsReplacedFromTheMenuChangeEventsOnceTheOwnerLockIsReleased)
{
    const struct
    {
        const char* item;
        bool pasted;
        std::size_t mappedAfter;
    } cases[] = {{"Paste", true, 0}, {"Paste with Map", true, 2}, {"Cut", false, 0}, {"Remove Plug-in", false, 0}};
    for (const auto& c : cases)
    {
        m.Hold(CPastedPluginValue("Echo", 2, false));
        // Keeps the old plug-in for the test to look at.
        const std::unique_ptr<DMO::IDynamicPropertyValue> held(m.property.GetValue().Clone());
        CFakePlugin& old = *PluginIn(m.property);
        Make();
        action->Connect(m.model);
        action->OnMapAllParams();
        action->OnToggleLearnMode();
        action->OnCopy();
        // The action's three a parameter and its bypass, then a mapped
        // parameter's and a learner's three a parameter.
        const std::size_t joined = ConnectionsOn(old);
        ASSERT_EQ(joined, 2U * 3 + 1 + 2 * 3 + 2 * 3) << c.item;
        CFakePlugin* pasted = nullptr;
        action->choose = [&](CRecordingAction& chosen) {
            ASSERT_TRUE(chosen.Choose(c.item)) << c.item;
            pasted = PluginIn(m.property);
            EXPECT_EQ(pasted != nullptr, c.pasted) << c.item;
            EXPECT_EQ(chosen.GetLoadedPlugin(), pasted) << c.item;
            EXPECT_EQ(ConnectionsOn(old), joined) << c.item;
            if (pasted != nullptr)
            {
                EXPECT_EQ(ConnectionsOn(*pasted), 0U) << c.item;
            }
            EXPECT_EQ(chosen.GetParamLearnersCount() + chosen.GetMappedParametersCount(), 0U) << c.item;
            const std::size_t queued = m.invoker.GetQueued();
            old.processor.Gesture(0, 1);
            EXPECT_EQ(m.invoker.GetQueued(), queued) << c.item;
        };
        action->Execute();
        EXPECT_EQ(ConnectionsOn(old), 0U) << c.item;
        if (pasted != nullptr)
        {
            EXPECT_EQ(ConnectionsOn(*pasted), 2U * 3 + 1 + c.mappedAfter * 3) << c.item;
        }
        EXPECT_EQ(action->GetMappedParametersCount(), c.mappedAfter) << c.item;
        EXPECT_FALSE(action->IsLearnMode()) << c.item;
        m.invoker.RunAll();
        EXPECT_DOUBLE_EQ(m.controls[0].GetValue(), 0.0) << c.item;
        action->Disconnect();
        action.reset();
        m.invoker.RunAll();
        m.property.SetValue(DMO::CEmptyDynamicPropertyValue());
    }
}

// Runs what the window system has queued, at most `limit` messages when
// positive: a plug-in thread may post without end.
void DispatchQueued(int limit)
{
    W::Message message;
    for (int n = 0; (limit <= 0 || n < limit) && W::WindowSystem::Instance().Peek(message, W::PeekMode::Remove); ++n)
        W::WindowSystem::Instance().Dispatch(message);
}

// Each pasted plug-in's own thread makes gestures on its parameters while
// the model thread pastes over it, pastes with its map, learns, cuts and
// removes it from the menu, and moves its last parameter as the plug-in's
// editor does on the model thread, where a gesture's end takes the owner
// lock under the hosted event's lock. The owner hears on the model thread
// only, and no hosted event's lock is taken under the owner lock (the
// thread sanitizer build reports the two orders otherwise).
TEST_F(LoadAudioPluginActionMenuTest, PluginThreadsGestureWhileTheMenuPastesLearnsCutsAndRemovesTheirPlugins)
{
    m.model.invoker = &m.skin.widget->GetThreadInvoker();
    m.Hold(CPastedPluginValue("Echo", 4, true));
    Make();
    action->Connect(m.model);
    action->OnMapAllParams();
    action->OnCopy();
    const char* const items[] = {"Paste with Map", "Learn Mode (Off)", "Paste with Map", "Cut",
                                 "Paste",          "Paste with Map",   "Remove Plug-in"};
    for (int round = 0; round < 8; ++round)
        for (const char* item : items)
        {
            action->choose = [item](CRecordingAction& chosen) { EXPECT_TRUE(chosen.Choose(item)) << item; };
            action->Execute();
            CFakePlugin* loaded = PluginIn(m.property);
            EXPECT_EQ(action->GetLoadedPlugin(), loaded) << item;
            if (loaded != nullptr)
                loaded->processor.Gesture(3, 1);
            DispatchQueued(5000);
        }
    action->Disconnect();
    DispatchQueued(0);
    const auto runs = m.owner.command.Runs();
    EXPECT_FALSE(runs.empty());
    for (const auto& run : runs)
        EXPECT_EQ(run.thread, std::this_thread::get_id());
}

TEST_F(LoadAudioPluginActionMenuTest, MIDIMenusFollowThePortsAndTheRoutes)
{
    DMO::CCaptureCustomProperty routing;
    m.model.AddProperty("routing", routing);
    CMIDIRoutingTable table;
    table.AddConnection({0, 1, 1, kPlugin, 5});
    table.AddConnection({1, kPlugin, 0, 1, 0});
    routing.SetValue(table);
    m.Load(1);
    const struct
    {
        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
    } cases[] = {{{"A", "B", "C"}, {"X", "Y"}}, {{"A", "B", "C", "D"}, {}}};
    for (const auto& c : cases)
    {
        Make();
        action->GetAttributes().midiRoutingPropertyId = "routing";
        action->GetAttributes().midiInputPorts = c.inputs;
        action->GetAttributes().midiOutputPorts = c.outputs;
        const Lines lines = Show();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "*MIDI Input"), lines.end());
        const Lines input = SubMenu(lines, "MIDI Input");
        ASSERT_GE(input.size(), 4U);
        EXPECT_EQ(Lines(input.begin(), input.begin() + 3), (Lines{"None", "All Inputs", "-"}));
        EXPECT_EQ(input[3], "A");
        // Port 1: checked, channel 5 only.
        const auto port = std::find(input.begin(), input.end(), "*B");
        ASSERT_NE(port, input.end());
        Lines channels(port + 1, port + 20);
        EXPECT_EQ(channels[0], "  None");
        EXPECT_EQ(channels[1], "  All Channels");
        EXPECT_EQ(channels[2], "  -");
        for (int n = 1; n <= 16; ++n)
            EXPECT_EQ(channels[static_cast<std::size_t>(n + 2)],
                      std::string(n == 5 ? "  *" : "  ") + "Channel " + std::to_string(n));
        if (c.outputs.empty())
            EXPECT_TRUE(SubMenu(lines, "MIDI Output").empty());
        else
            EXPECT_EQ(SubMenu(lines, "MIDI Output"), (Lines{"None", "All Outputs", "-", "X", "*Y"}));
        action->Disconnect();
        action.reset();
    }
}

// A plug-in that tells nobody of its bypass: "Bypass" chosen from the menu
// shows in the parameter at once, without waiting for a poll, and again
// turns it off.
TEST_F(LoadAudioPluginActionMenuTest, BypassChosenForAPluginWithoutItsNoticeShowsInTheParameterAtOnce)
{
    auto* plugin = new CFakePlugin("Quiet", 1, false);
    m.Hold(CFakeValue("Quiet", plugin));
    ASSERT_EQ(plugin->processor.GetBypassChangedEvent(), nullptr);
    Make();
    action->choose = [](CRecordingAction& chosen) { EXPECT_TRUE(chosen.Choose("Bypass")); };
    for (const double expected : {1.0, 0.0})
    {
        Show();
        EXPECT_EQ(plugin->processor.IsBypassed(), expected == 1.0);
        EXPECT_EQ(m.bypass.GetValue(), expected);
    }
}

TEST_F(LoadAudioPluginActionMenuTest, WithoutWidgetOrConnectionNothingIsShown)
{
    Make();
    action->Execute();
    EXPECT_TRUE(action->shown.empty());
    m.model.Remove("orvexUI.widget");
    action->Connect(m.model);
    action->Execute();
    EXPECT_TRUE(action->shown.empty());
    EXPECT_EQ(m.owner.lock.held.load(), 0);
}

} // namespace
} // namespace OrvexTest::HostAction
