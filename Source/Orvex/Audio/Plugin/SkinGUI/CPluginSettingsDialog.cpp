/*
 * Builds and runs the modal settings window. The constructor ties three panes to the caller's
 * values, and OnCreate then adds a tab for each page that has something to edit, plus the two
 * buttons. Ok and Cancel store the result and destroy the native window, and RunModal returns that
 * result after the modal loop. GetPresentPages sets the tab order for both OnCreate and
 * SelectPage, so what decides a page's presence should be settled before the window is created.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CPluginSettingsDialog.h"

#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <algorithm>

namespace Orvex::Audio::Plugin
{

namespace
{

constexpr std::int32_t kButtonsAlign = 2;
// The arrow with the hourglass.
constexpr int kCursorAppStarting = 11;
// A page has to fit inside the tab widget: 5 + 695 = 700 of 710 across, and 24 + 510 = 534 of 540
// down.
constexpr int kPageWidth = 695;
constexpr int kPageHeight = 510;
constexpr int kTabsWidth = 710;
constexpr int kTabsHeight = 540;
constexpr int kPageLeft = 5;
constexpr int kPageTop = 24;

} // namespace

// The qualified GetEventsTarget call passes the window base's own target; the bare name would mean
// this class's override, which returns this very object. The settings are kept by reference as
// well as given to the panes, because GetPresentPages counts them.
CPluginSettingsDialog::CPluginSettingsDialog(
    IConstMIDICCMessage& source, DataModel::CCaptureText& skinPath, const CMIDICCSettingsPane::Params& inputParams,
    CMIDICCSettingsPane::Settings& inputSettings, const CMIDICCSettingsPane::Params& outputParams,
    CMIDICCSettingsPane::Settings& outputSettings, Core::TValue<double>* refreshRate,
    Core::TValue<bool>* useGlobalSkin, Core::TValue<bool>* useGlobalInput, Core::TValue<bool>* useGlobalOutput,
    Core::TValue<bool>* sendMIDI)
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()), m_generalPane(skinPath, useGlobalSkin, refreshRate),
      m_inputPane(source, inputParams, inputSettings, useGlobalInput),
      m_outputPane(source, outputParams, outputSettings, useGlobalOutput), m_inputSettings(inputSettings),
      m_outputSettings(outputSettings)
{
    m_okButton.SetText("Ok");
    m_cancelButton.SetText("Cancel");
    m_inputPane.SetSendValue(sendMIDI);
    m_outputPane.SetOutput(true);
    SetCloseOnEscape(true);
}

CPluginSettingsDialog::~CPluginSettingsDialog()
{
    // The commands are made in OnCreate, so they are null if the window was never created.
    if (m_okCommand != nullptr)
        m_okButton.GetClickedEvent().DisconnectAll(m_okCommand.get());
    if (m_cancelCommand != nullptr)
        m_cancelButton.GetClickedEvent().DisconnectAll(m_cancelCommand.get());
    // Done here, while panes and buttons still exist and virtual calls still reach this class's
    // OnDestroy; by the time the base destructor runs, neither is true.
    DestroyNative();
}

bool CPluginSettingsDialog::Create(Platform::Windowing::WindowHandle owner)
{
    return CreateGenericWindow(owner, kClosable | kSystemMenu);
}

std::vector<CPluginSettingsDialog::EPage> CPluginSettingsDialog::GetPresentPages() const
{
    std::vector<EPage> pages;
    // Either the refresh rate or the skin choice is enough for the page to show.
    if (m_generalPane.HasRefreshRate() || m_generalPane.IsSkinSelectionEnabled())
        pages.push_back(kGeneralPage);
    if (m_inputSettings.GetCount() > 0)
        pages.push_back(kInputPage);
    if (m_outputSettings.GetCount() > 0)
        pages.push_back(kOutputPage);
    return pages;
}

void CPluginSettingsDialog::SelectPage(int page)
{
    if (page < 0)
        return;
    // The page's own position among the tabs present: a page whose tab is
    // absent selects nothing rather than its neighbour.
    const std::vector<EPage> pages = GetPresentPages();
    // With no General page the list is input, output: kOutputPage has the value 2 but is found at
    // position 1, so tab 1 is selected.
    const auto found = std::find(pages.begin(), pages.end(), static_cast<EPage>(page));
    if (found != pages.end())
        m_tabs.SelectTab(static_cast<int>(found - pages.begin()));
}

bool CPluginSettingsDialog::RunModal()
{
    DoModal(true);
    return m_result;
}

bool CPluginSettingsDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    // Building many controls takes a moment.
    const GUI::NativeCursor previous = GUI::GetCurrentCursor();
    GUI::SetCurrentCursor(GUI::GetSystemCursor(kCursorAppStarting));
    // This doesn't run by itself: each return below has to call it, or the busy cursor stays.
    const auto restore = [previous] { GUI::SetCurrentCursor(previous); };

    CWidgetEventsTarget::OnCreate(event);
    auto* root = dynamic_cast<GUI::CWidgetBase*>(GetContent());
    if (root == nullptr)
    {
        restore();
        return false;
    }
    // The layout cell is local to this call, so Relayout must run before it returns; the cell does
    // not live on to follow later size changes.
    GUI::CWidgetLayoutCell rootCell(root, 4, 4, 4, Layout::kLayoutVertical);
    rootCell.SetAutoWidth(true);
    rootCell.SetAutoHeight(true);
    m_tabs.Create(*root);
    rootCell.AddCell(new GUI::CWidgetLayoutCell(&m_tabs, 0, 0, 0, Layout::kLayoutVertical), Layout::CLayoutOptions(),
                     1);
    // Tabs are added in the order of GetPresentPages, which SelectPage relies on to turn a page
    // into a tab position.
    for (EPage page : GetPresentPages())
    {
        GUI::CWidget* pane = page == kGeneralPage  ? static_cast<GUI::CWidget*>(&m_generalPane)
                             : page == kInputPage ? static_cast<GUI::CWidget*>(&m_inputPane)
                                                  : static_cast<GUI::CWidget*>(&m_outputPane);
        pane->SetSize(Core::C2DSize(kPageWidth, kPageHeight));
        pane->SetPosition(Core::C2DPoint(kPageLeft, kPageTop));
        m_tabs.AddTab(pane, page == kGeneralPage ? "General" : page == kInputPage ? "Control Input" : "Control Output",
                      0);
    }
    m_tabs.SetSize(Core::C2DSize(kTabsWidth, kTabsHeight));
    m_okButton.Create(*root);
    m_cancelButton.Create(*root);
    auto* buttons = new Layout::CGroupLayoutCell(0, 0, 2, 2, 5, Layout::kLayoutHorizontal);
    buttons->SetAutoWidth(true);
    buttons->SetAutoHeight(true);
    for (GUI::Widgets::CButton* button : {&m_okButton, &m_cancelButton})
        buttons->AddCell(new GUI::CWidgetLayoutCell(button, 0, 0, 0, Layout::kLayoutVertical),
                         Layout::CLayoutOptions(), 1);
    Layout::CLayoutOptions right;
    right.SetHAlign(kButtonsAlign);
    rootCell.AddCell(buttons, right, 1);
    rootCell.SetLayoutEnabled(true, false);
    rootCell.Relayout();

    // The commands outlast the native window. If the window is created again they are already
    // connected, and a second connection would run each handler twice per click.
    if (m_okCommand == nullptr)
    {
        m_okCommand = std::make_unique<Core::TCommand<CPluginSettingsDialog>>(this, &CPluginSettingsDialog::OnOk);
        m_cancelCommand =
            std::make_unique<Core::TCommand<CPluginSettingsDialog>>(this, &CPluginSettingsDialog::OnCancel);
        m_okButton.GetClickedEvent().Connect(*m_okCommand);
        m_cancelButton.GetClickedEvent().Connect(*m_cancelCommand);
    }
    restore();
    return true;
}

void CPluginSettingsDialog::OnDestroy(const GUI::IEvent& event)
{
    CWidgetEventsTarget::OnDestroy(event);
    // The panes are members and live on after the window. Their tabs are taken out because
    // OnCreate adds them anew each time, and old ones would then show twice.
    m_tabs.RemoveAllTabs();
}

void CPluginSettingsDialog::OnOk()
{
    // Set before the window goes, since RunModal reads it once the modal loop is over.
    m_result = true;
    DestroyNative();
}

void CPluginSettingsDialog::OnCancel()
{
    m_result = false;
    DestroyNative();
}

bool CPluginSettingsDialog::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // The first result is kept aside so that "tab" is written even if "v" fails; success needs
    // both. The number stored is a tab position, not an EPage: 1 is Control Input when all three
    // pages show, but Control Output when General is absent.
    const bool version = stream.WriteInt("v", 0);
    return stream.WriteInt("tab", m_tabs.GetSelectedTab()) && version;
}

bool CPluginSettingsDialog::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    std::int32_t version = 0;
    std::int32_t tab = 0;
    // Both keys are read before the tab is touched, so a failed read leaves the selection as it
    // was.
    if (!stream.ReadInt("v", version) || !stream.ReadInt("tab", tab))
        return false;
    m_tabs.SelectTab(tab);
    return true;
}

} // namespace Orvex::Audio::Plugin
