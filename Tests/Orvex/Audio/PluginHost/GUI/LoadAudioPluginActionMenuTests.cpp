#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "HostMappingTestSupport.h"

#include "Orvex/Audio/PluginHost/MIDI/CMIDIRoutingTable.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/System/CClipboard.h"
#include "Platform/Windowing/Menus/Menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

protected:
    void TrackMenu(Orvex::GUI::CPopupMenu& menu, const Orvex::Core::C2DPoint&) override
    {
        Lines lines;
        ReadMenu(menu.GetNativeHandle(), "", lines);
        shown.push_back(lines);
        auto* lock = static_cast<COwner::CLock*>(GetOwnerLock());
        underLock.push_back(lock->held.load() > 0);
        if (choose)
            choose(*this);
    }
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
