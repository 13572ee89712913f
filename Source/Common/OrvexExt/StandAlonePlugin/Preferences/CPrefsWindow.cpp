/*
 * Puts up the preferences window and moves the engine's settings between memory and an XML file.
 * Show creates the native window on demand; OnCreate then builds the pages, the tabs, the Ok
 * button and the layout around them, and OnDestroy takes layout and tabs down again and saves. The
 * panes, the tab control and the button are members that outlive each native window, so closing
 * and reopening reuses them. Ok and the destructor both close through DestroyNative, which leads
 * to the same OnDestroy.
 */
#include "Common/OrvexExt/StandAlonePlugin/Preferences/CPrefsWindow.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"
#include "Common/OrvexExt/StandAlonePlugin/Preferences/PrefsLayout.h"
#include "Orvex/Audio/Plugin/IPackageInfo.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/System/SpecialFolders.h"

#include <memory>

namespace OrvexExt::StandAlonePlugin
{

namespace
{

namespace Layout = Orvex::Layout;
using Orvex::Serialization::CXmlDataObject;

constexpr const char* kDefaultFolder = "Tollan Audio";
constexpr const char* kSettingsFile = "audio-midi-setup.xml";
constexpr const char* kRootName = "Config";

} // namespace

CPrefsWindow::CPrefsWindow(CAudioMIDIEngine& engine, const Orvex::Audio::Plugin::IPackageInfo* packageInfo,
                           Orvex::Audio::Plugin::IConstMIDICCMessage* midiSource)
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()), m_engine(engine),
      m_okCommand(this, &CPrefsWindow::OnOk, &GetThreadInvoker()), m_generalPane(engine, midiSource),
      m_midiInPane(engine, false), m_midiOutPane(engine, true)
{
    GetDefaultButtonManager().AddButton(m_okButton);
    m_okButton.GetClickedEvent().Connect(m_okCommand);
    SetCloseOnEscape(true);

    // The default folder also serves when the package info exists but gives a null name; an empty
    // name is taken as it is.
    const char* folder = kDefaultFolder;
    if (packageInfo != nullptr && packageInfo->GetName() != nullptr)
        folder = packageInfo->GetName();
    // The folder call hands over an array, which the unique_ptr frees when the constructor ends.
    const std::unique_ptr<char[]> path(Orvex::System::GetModuleAppDataFolder(folder));
    m_settingsPath = path.get();
    Orvex::CoreUtilities::AppendPathComponent(m_settingsPath, kSettingsFile);
}

CPrefsWindow::~CPrefsWindow()
{
    // The constructor's registrations are undone first, while the button and the command they
    // refer to still exist.
    GetDefaultButtonManager().RemoveButton(m_okButton);
    m_okButton.GetClickedEvent().DisconnectAll(&m_okCommand);
    // Closing while the window is whole: the pages go with it, the file is written.
    DestroyNative();
    // OnDestroy has already done this if a window was open. The cells point at the tab control,
    // the panes and the button, so they must go before those members.
    m_root.reset();
}

bool CPrefsWindow::Create(Platform::Windowing::WindowHandle owner)
{
    return CreateGenericWindow(owner, kClosable | kSystemMenu);
}

void CPrefsWindow::Show()
{
    // An open window skips this block and keeps its position; if creation fails, nothing is
    // centred or shown.
    if (!HasNativeHandle() && Create(Platform::Windowing::WindowHandle()))
    {
        Orvex::GUI::CenterWindow(GetNativeHandle());
        CWindow::Show(true);
    }
    BringToFront();
}

bool CPrefsWindow::LoadSettings()
{
    // Root name and mode must match those in SaveSettings, or a file written there could not be
    // read back here.
    CXmlDataObject document(kRootName, CXmlDataObject::kAttributeMode);
    if (!document.LoadFile(m_settingsPath.GetString()))
        return false;
    return m_engine.DeSerialize(document);
}

void CPrefsWindow::SaveSettings()
{
    CXmlDataObject document(kRootName, CXmlDataObject::kAttributeMode);
    if (m_engine.Serialize(document))
        document.SaveFile(m_settingsPath.GetString());
}

bool CPrefsWindow::OnCreate(const Orvex::GUI::IWindowCreateEvent& event)
{
    CWidgetEventsTarget::OnCreate(event);
    // Without a content widget there is nothing to lay out: only the title is set and the creation
    // reports failure.
    auto* content = dynamic_cast<Orvex::GUI::CWidgetBase*>(GetContent());
    if (content == nullptr)
    {
        SetTitle("Audio/MIDI Preferences");
        return false;
    }
    m_root = std::make_unique<Orvex::GUI::CWidgetLayoutCell>(content, 4, 4, 4, Layout::kLayoutVertical);
    m_root->SetAutoWidth(true);
    m_root->SetAutoHeight(true);

    // The tab the window had when it last closed, kept while no control exists.
    const int selected = m_tabs.GetSelectedTab();
    m_tabs.Create(*content);
    auto* tabCell = new Orvex::GUI::CWidgetLayoutCell(&m_tabs, 5, 13, 0, Layout::kLayoutVertical);
    tabCell->SetAutoWidth(true);
    tabCell->SetAutoHeight(true);
    m_root->AddCell(tabCell, Layout::CLayoutOptions(), 1);
    tabCell->AddCell(PrefsLayout::Space(20), Layout::CLayoutOptions(), 1);
    auto* stack = new Layout::CGroupLayoutCell(0, 0, 5, 0, 0, Layout::kLayoutStack);
    stack->SetAutoWidth(true);
    stack->SetAutoHeight(true);
    tabCell->AddCell(stack, Layout::CLayoutOptions(), 1);

    m_generalPane.Create(m_tabs);
    auto* generalCell = new Orvex::GUI::CWidgetLayoutCell(&m_generalPane, 0, 0, 0, Layout::kLayoutVertical);
    generalCell->SetManageVisibility(false);
    stack->AddCell(generalCell, Layout::CLayoutOptions(), 1);
    // Made now, so the layout places them where the stack says (a page the
    // tab control makes later would keep no place given before).
    m_midiInPane.Show(false);
    // Both MIDI pages are hidden before they are created, so neither appears over the general page
    // before a tab is selected.
    m_midiOutPane.Show(false);
    m_midiInPane.Create(m_tabs);
    m_midiOutPane.Create(m_tabs);
    // The MIDI pages take the full width and height of the stack, while the general page is added
    // with default options.
    Layout::CLayoutOptions filling;
    filling.SetRelativeWidth(1.0F);
    filling.SetRelativeHeight(1.0F);
    // The tab control shows and hides the pages.
    for (CMIDIDevicesSelectPane* pane : {&m_midiInPane, &m_midiOutPane})
    {
        auto* cell = new Orvex::GUI::CWidgetLayoutCell(pane, 0, 0, 0, Layout::kLayoutVertical);
        cell->SetManageVisibility(false);
        stack->AddCell(cell, filling, 1);
    }
    // The order of these calls fixes the tab indexes: 0 is General, 1 MIDI In, 2 MIDI Out. The
    // kept selection is such an index, so a window closed on 2 reopens on MIDI Out.
    m_tabs.AddTab(&m_generalPane, "General", 0);
    m_tabs.AddTab(&m_midiInPane, "MIDI In", 0);
    m_tabs.AddTab(&m_midiOutPane, "MIDI Out", 0);
    // A negative index means no tab was selected yet and becomes 0.
    m_tabs.SelectTab(selected < 0 ? 0 : selected);

    m_okButton.SetText("Ok");
    m_okButton.SetSize(Orvex::Core::C2DSize(80, PrefsLayout::kControlHeight));
    m_okButton.Create(*content);
    Layout::CLayoutOptions right;
    right.SetHAlign(PrefsLayout::kAlignEnd);
    right.SetVAlign(PrefsLayout::kAlignCenter);
    m_root->AddCell(new Orvex::GUI::CWidgetLayoutCell(&m_okButton, 0, 0, 0, Layout::kLayoutVertical), right, 1);
    GetDefaultButtonManager().SetDefaultButton(&m_okButton);

    // Layout is switched on only once the whole tree stands, so a single pass places everything.
    m_root->SetLayoutEnabled(true, false);
    m_root->Relayout();
    SetTitle("Audio/MIDI Preferences");
    return true;
}

void CPrefsWindow::OnDestroy(const Orvex::GUI::IEvent& event)
{
    // The cells go before the tabs they refer to. The tabs must be removed because OnCreate adds
    // all three again; otherwise the next opening would double them.
    m_root.reset();
    m_tabs.RemoveAllTabs();
    CWidgetEventsTarget::OnDestroy(event);
    SaveSettings();
}

void CPrefsWindow::OnOk()
{
    // Takes the focus from whichever control had it before the window is destroyed; the saving
    // itself happens in OnDestroy.
    m_okButton.SetFocus(true);
    DestroyNative();
}

} // namespace OrvexExt::StandAlonePlugin
