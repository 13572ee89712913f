/*
 * Loads a skin whose elements each build a tooltip over a text source, then checks which texts the
 * tooltips send on as the model objects behind those sources change. The handler makes one logging
 * tooltip per element while the skin loads, and Load then creates each of them for the host
 * window. Tests tell the tooltips apart by their position in the handler's list, which is the
 * order in which their start handlers ran. The host window has to exist before Load and is
 * destroyed only after the fixture holding the tooltips is gone.
 */
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/Widgets/CTooltipBase.h"
#include "Orvex/System/CWideStringConverter.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "SkinBindingsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;

// A tooltip over the source it is given (owned), logging the texts its tool
// is given.
class CLoggingTooltip final : public Orvex::GUI::Widgets::CTooltipBase
{
public:
    explicit CLoggingTooltip(const Orvex::Core::TIConstValue<const char*>* source) : CTooltipBase(source, 0, true) {}
    void HandleNativeEvent(Orvex::GUI::INativeEvent& event) override
    {
        // Only the text update message is logged, but every event still goes on to the base class,
        // so the log does not change how the tooltip works.
        if (event.GetMessage() == C::TTM_UPDATETIPTEXTW)
        {
            const auto* tool = reinterpret_cast<const C::TOOLINFOW*>(event.GetLParam());
            texts.push_back(Orvex::System::CWideStringConverter().ToUTF8(tool->lpszText));
        }
        CTooltipBase::HandleNativeEvent(event);
    }
    std::vector<std::string> texts;
};

// TOOLTIP and PARAM_TOOLTIP: a tooltip each over the element's source.
class CTooltipElementsHandler final : public SkinBindingsTest::CElementsTestHandlerBase
{
public:
    using CElementsTestHandlerBase::CElementsTestHandlerBase;

    std::vector<std::unique_ptr<CLoggingTooltip>> tooltips;

protected:
    void RegisterElements(Orvex::AppEngine::CSkinParser& parser) override
    {
        parser.RegisterStartElementHandler("TOOLTIP", this, &CTooltipElementsHandler::StartTooltip);
        parser.RegisterStartElementHandler("PARAM_TOOLTIP", this, &CTooltipElementsHandler::StartParamTooltip);
    }

private:
    bool StartTooltip(const SkinBindingsTest::IConstNamedAttributes& attributes)
    {
        // The flag passed to MakeTooltipSource is the only difference between the two elements:
        // false here, true for PARAM_TOOLTIP.
        tooltips.push_back(std::make_unique<CLoggingTooltip>(MakeTooltipSource(attributes, false)));
        return true;
    }
    bool StartParamTooltip(const SkinBindingsTest::IConstNamedAttributes& attributes)
    {
        tooltips.push_back(std::make_unique<CLoggingTooltip>(MakeTooltipSource(attributes, true)));
        return true;
    }
};

using CTooltipFixture = SkinBindingsTest::TBindingsFixture<CTooltipElementsHandler>;

class TooltipSources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        W::WindowCreateInfo info;
        info.className = "HalvaneTooltipSourcesHost";
        info.style = W::WS_VISIBLE;
        info.width = 100;
        info.height = 100;
        m_system.RegisterWindowClass(W::WindowClass{info.className, &W::WindowSystem::DefaultProcedure});
        m_host = m_system.CreateWindow(info);
        ASSERT_TRUE(m_system.IsWindow(m_host));
    }
    void TearDown() override
    {
        // The tooltips were created for the host window, so the fixture that owns them goes before
        // the window, and the window goes before its class.
        m_fixture.reset();
        if (m_system.IsWindow(m_host))
            m_system.DestroyWindow(m_host);
        m_system.UnregisterWindowClass("HalvaneTooltipSourcesHost");
    }

    // Loads the fixture and shows each tooltip over the host window.
    void Load()
    {
        m_fixture = std::make_unique<CTooltipFixture>();
        ASSERT_TRUE(m_fixture->handler.Load("Tooltips.xml"));
        auto& host = *dynamic_cast<Orvex::GUI::IWidget*>(Orvex::GUI::GetWidgetAdapter(m_host));
        for (const auto& tooltip : m_fixture->handler.tooltips)
            ASSERT_TRUE(tooltip->CreateForWidget(host));
    }
    // "(none)" keeps a tooltip that was never given a text apart from one whose last text is
    // empty, a difference the string test relies on.
    std::string LastText(std::size_t tooltip) const
    {
        const std::vector<std::string>& texts = m_fixture->handler.tooltips.at(tooltip)->texts;
        return texts.empty() ? "(none)" : texts.back();
    }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_host;
    std::unique_ptr<CTooltipFixture> m_fixture;
};

TEST_F(TooltipSources, AStringSourceFollowsItsStringAndATextSourceStaysPut)
{
    Load();
    // The later checks index the list up to 3, so a wrong count ends the test here.
    ASSERT_EQ(m_fixture->handler.tooltips.size(), 4u);
    EXPECT_EQ(LastText(0), "first");
    EXPECT_EQ(LastText(1), "Fixed text");
    EXPECT_EQ(LastText(3), "first");
    auto* title = m_fixture->Find<Orvex::DataModel::ICaptureString>("title");
    ASSERT_NE(title, nullptr);
    // The empty text in the middle shows that clearing the string is passed on too, and that the
    // source recovers from it with "third".
    for (const char* text : {"second", "", "third"})
    {
        title->SetValue(text);
        EXPECT_EQ(LastText(0), text);
        EXPECT_EQ(LastText(3), text);
    }
    EXPECT_EQ(LastText(1), "Fixed text");
    EXPECT_TRUE(m_fixture->Errors().empty());
}

TEST_F(TooltipSources, AParameterSourceShowsTheValueAsText)
{
    Load();
    auto* level = m_fixture->Find<Orvex::DataModel::ICaptureParam>("level");
    ASSERT_NE(level, nullptr);
    // Only the digit is looked for, which leaves the number format open. Once 7 is set, the
    // missing '2' shows that the old text was replaced rather than added to.
    const std::string atTwo = LastText(2);
    EXPECT_NE(atTwo.find('2'), std::string::npos) << atTwo;
    level->SetValue(7);
    const std::string atSeven = LastText(2);
    EXPECT_NE(atSeven.find('7'), std::string::npos) << atSeven;
    EXPECT_EQ(atSeven.find('2'), std::string::npos) << atSeven;
}

TEST_F(TooltipSources, AfterTheSkinIsDisconnectedTheSourcesNoLongerFollow)
{
    Load();
    auto* title = m_fixture->Find<Orvex::DataModel::ICaptureString>("title");
    ASSERT_NE(title, nullptr);
    m_fixture->skinUI.Disconnect();
    // The number of updates is compared, not the last text, so that an update repeating the same
    // text would be noticed as well.
    const std::size_t before = m_fixture->handler.tooltips[0]->texts.size();
    title->SetValue("after");
    EXPECT_EQ(m_fixture->handler.tooltips[0]->texts.size(), before);
}

} // namespace
