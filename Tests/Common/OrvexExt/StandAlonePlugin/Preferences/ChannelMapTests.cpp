// The channel-map block of the General page: one list per plug-in channel
// choosing the device channel, "None" for none.
#include "GeneralPaneSupport.h"

#include "Orvex/Layout/ILayoutCell.h"

#include <gtest/gtest.h>

namespace PrefsTests
{
namespace
{

using OrvexExt::StandAlonePlugin::CGeneralPrefsPane;
using Strings = std::vector<std::string>;
namespace DSP = Orvex::Audio::DSP;

using ChannelMaps = GeneralPaneFixture;

TEST_F(ChannelMaps, ListsOfferTheDeviceChannelsByNameOrNumber)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Fake");
    subSystem.AddDevice("Unnamed", 2, 2);
    subSystem.AddDevice("Named", 2, 2).inputNames = {"Left", ""};
    MakeEngine();
    CGeneralPrefsPane& page = Open();
    // The page builds rows for the widest configuration: four inputs, although the first
    // configuration uses two and the device has two.
    ASSERT_EQ(page.GetInputListCount(), 4);
    ASSERT_EQ(page.GetOutputListCount(), 2);
    EXPECT_EQ(Items(page.GetInputChannelList(0)), (Strings{"None", "Input 1", "Input 2"}));
    EXPECT_EQ(Items(page.GetOutputChannelList(1)), (Strings{"None", "Output 1", "Output 2"}));

    // Item 0 is "No Device", so item 2 is device 1, "Named".
    Pick(page.GetInputDeviceList(), 2);
    ASSERT_EQ(engine->GetInputDeviceIndex(), 1);
    // An empty name counts as none.
    EXPECT_EQ(Items(page.GetInputChannelList(0)), (Strings{"None", "Left", "Input 2"}));
}

TEST_F(ChannelMaps, SelectionsFollowTheMapAndSurplusChannelsShowNone)
{
    OneDevice(2, 2);
    MakeEngine();
    // "Quad In": four plug-in inputs over a device of two.
    engine->SetConfigIndex(1);
    // Input 3 mapped to a channel this device lacks.
    engine->SetInputChannel(3, 5);
    CGeneralPrefsPane& page = Open();
    // A selection is the device channel plus one, with 0 for "None". Channels 0 and 1 give items 1
    // and 2, while input 3, mapped to channel 5, lies outside the device's two channels and shows
    // "None".
    const int expected[] = {1, 2, 0, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page.GetInputChannelList(i).GetSelectedIndex(), expected[i]) << i;
    // The map entry stays as it was until the user picks another item.
    EXPECT_EQ(engine->GetInputChannel(3), 5);
}

TEST_F(ChannelMaps, APickSetsTheChannelAndNoneUnmaps)
{
    OneDevice(2, 2);
    MakeEngine();
    CGeneralPrefsPane& page = Open();
    // Item 0 is "None" and stores -1; below, item 1 stores device channel 0.
    Pick(page.GetInputChannelList(0), 0);
    EXPECT_EQ(engine->GetInputChannel(0), -1);
    Pick(page.GetOutputChannelList(1), 1);
    EXPECT_EQ(engine->GetOutputChannel(1), 0);
    // Refilling sends nothing back.
    page.RefreshChannelMaps();
    EXPECT_EQ(engine->GetInputChannel(0), -1);
    EXPECT_EQ(page.GetInputChannelList(0).GetSelectedIndex(), 0);
}

TEST_F(ChannelMaps, RowsPastTheListHeightWrapIntoASecondColumn)
{
    OneDevice(2, 2);
    // Twenty-four inputs are more than one column of the list height can hold.
    UseConfigurations({DSP::CIOConfiguration(24, 2, "Many")});
    MakeEngine();
    CGeneralPrefsPane& page = Open();
    const Orvex::Layout::ILayoutCell* first = page.GetInputRow(0);
    const Orvex::Layout::ILayoutCell* last = page.GetInputRow(23);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    // The last row must lie further right, in another column, and its bottom edge must still be
    // within the height limit.
    EXPECT_GT(last->GetPosition().x, first->GetPosition().x);
    EXPECT_LE(last->GetPosition().y + last->GetSize().height, CGeneralPrefsPane::kChannelListHeight);
    // The second row of the first column sits below the first.
    EXPECT_EQ(page.GetInputRow(1)->GetPosition().x, first->GetPosition().x);
}

TEST_F(ChannelMaps, RowsFollowTheChosenConfiguration)
{
    OneDevice(2, 2);
    MakeEngine();
    engine->SetConfigIndex(1);
    CGeneralPrefsPane& page = Open();
    ASSERT_NE(page.GetConfigurationList(), nullptr);
    // Reads each row's layout flag. The number of rows stays at four whichever configuration is
    // chosen; only the flags change.
    const auto shown = [&page] {
        std::vector<bool> rows;
        for (int i = 0; i < page.GetInputListCount(); ++i)
            rows.push_back(page.GetInputRow(i)->GetDisplay());
        return rows;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true}));
    // Casting to a reference throws when the type differs, so no null check is needed.
    auto& configurations = dynamic_cast<Orvex::GUI::Widgets::CDropDownListWidgetBase&>(*page.GetConfigurationList());
    Pick(configurations, 0);
    EXPECT_EQ(engine->GetConfigIndex(), 0);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false}));
    // The native window is checked apart from the layout flag: hiding the row has to hide the
    // list's window as well.
    EXPECT_FALSE(m_system.IsWindowVisible(page.GetInputChannelList(3).GetNativeHandle()));
    Pick(configurations, 1);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(m_system.IsWindowVisible(page.GetInputChannelList(3).GetNativeHandle()));
}

TEST_F(ChannelMaps, OneDeviceForBothDirectionsFeedsTheOutputLists)
{
    // False makes a driver type with one device for both directions, so the output lists take
    // their channels from the device chosen as input.
    audio.AddSubSystem("Duplex", false).AddDevice("Both", 2, 6);
    MakeEngine();
    CGeneralPrefsPane& page = Open();
    EXPECT_EQ(Items(page.GetOutputChannelList(0)),
              (Strings{"None", "Output 1", "Output 2", "Output 3", "Output 4", "Output 5", "Output 6"}));
    // By default plug-in output 1 goes to device channel 1, which is item 2 after "None".
    EXPECT_EQ(page.GetOutputChannelList(1).GetSelectedIndex(), 2);
}

TEST_F(ChannelMaps, WithoutADeviceTheListsStayEmpty)
{
    audio.AddSubSystem("Empty");
    MakeEngine();
    CGeneralPrefsPane& page = Open();
    // Without a device not even "None" is offered, so there is no item to select and the index is
    // -1.
    EXPECT_EQ(page.GetInputChannelList(0).GetCount(), 0);
    EXPECT_EQ(page.GetOutputChannelList(0).GetCount(), 0);
    EXPECT_EQ(page.GetInputChannelList(0).GetSelectedIndex(), -1);
}

} // namespace
} // namespace PrefsTests
