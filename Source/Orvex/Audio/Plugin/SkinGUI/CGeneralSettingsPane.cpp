/*
 * Shows and edits the general settings: the global skin switch, the skin file path and the refresh
 * rate. The constructor makes the parameters and edit boxes for the values it is given, and these
 * last as long as the pane. OnCreate places them in a fresh layout for each window and ties the
 * enabled state of the path controls to the switch; Release undoes only that per-window part, so a
 * later window can be built again. Browse writes the chosen file into the same path value that the
 * text box edits.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CGeneralSettingsPane.h"

#include "Orvex/Audio/Plugin/SkinGUI/CEnableStateParam.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDISettingsTableBuilder.h"
#include "Orvex/Audio/Plugin/SkinGUI/MIDISettingParam.h"
#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Orvex/DataModel/Objects/CMultipleCaptureParamLink.h"
#include "Orvex/GUI/CFileDialog.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Platform/OS/FileSystem.h"

#include <memory>

namespace Orvex::Audio::Plugin
{

namespace
{

using DataModel::Objects::CParamInfo;

constexpr int kPathWidth = 500;
constexpr int kPathHeight = 20;
constexpr int kRateWidth = 35;

// The zero sizes are only a start: with both automatic flags on, the cell takes its size from what
// is added to it. The caller hands the new cell to a parent through AddCell.
Layout::CGroupLayoutCell* Group(std::int32_t spacing, std::int32_t type)
{
    auto* cell = new Layout::CGroupLayoutCell(0, 0, 0, 0, spacing, type);
    cell->SetAutoWidth(true);
    cell->SetAutoHeight(true);
    return cell;
}

} // namespace

// The boxes are made only for non-null values, and OnCreate, HasUseGlobalSkin and HasRefreshRate
// later test the boxes rather than the values. No window exists yet, so nothing is placed here.
CGeneralSettingsPane::CGeneralSettingsPane(DataModel::CCaptureText& skinPath, Core::TValue<bool>* useGlobalSkin,
                                           Core::TValue<double>* refreshRate)
    : CWidgetEventsTarget(&CScrollablePane::GetEventsTarget()), m_browseCommand(this, &CGeneralSettingsPane::Browse),
      m_content(CMIDISettingsTableBuilder::MakeContentRoot(), true), m_skinPath(skinPath), m_skinPathBox(skinPath)
{
    m_browseButton.SetText("Browse...");
    m_browseButton.GetClickedEvent().Connect(m_browseCommand);
    if (useGlobalSkin != nullptr)
    {
        // Drives the path controls from the switch. The link is reversed on the 0..1 scale: a
        // switch at 1 gives an enabled state of 0, so the path box and the button are off while
        // the global skin is in use. Its targets are added in OnCreate.
        m_enableLink = std::make_unique<DataModel::Objects::CMultipleCaptureParamLink>();
        m_enableLink->SetNormalized(true);
        m_enableLink->SetReverse(true);
        m_enableLink->SetEnabled(true);
        auto* param = new TMIDISettingParam<Core::TValue<bool>, bool>(useGlobalSkin, &Core::TValue<bool>::GetValue,
                                                                      &Core::TValue<bool>::SetValue,
                                                                      &useGlobalSkin->GetValueChangedEvent());
        param->GetEditableInfo() = CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0);
        m_useGlobalParam.reset(param);
        m_enableLink->AddSource(param);
        m_useGlobalBox = std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(param);
    }
    if (refreshRate != nullptr)
    {
        auto* param = new TMIDISettingParam<Core::TValue<double>, double>(
            refreshRate, &Core::TValue<double>::GetValue, &Core::TValue<double>::SetValue,
            &refreshRate->GetValueChangedEvent());
        // The rate runs from 1 to 500 with 20 as its default.
        param->GetEditableInfo() = CParamInfo(DataModel::Objects::kParamReal, 1.0, 500.0, 20.0);
        m_refreshParam.reset(param);
        m_refreshBox = std::make_unique<DataModel::GUIWidgets::CGUISysParamTextEditBox>(param);
        m_refreshBox->GetTextControl().GetFormatter().SetTemplate("{value}");
        // The number is shown without decimals, so 29.97 reads as 30. The unit is not in the
        // template, because OnCreate adds "Hz" as a label of its own.
        m_refreshBox->GetTextControl().GetFormatter().GetNumberConverter().SetFormat("%.0f");
    }
}

// The window is destroyed here, while calls to OnDestroy still reach this class, and not left to
// the base destructor. Release may already have run from OnDestroy; running it again does no harm
// and also covers a pane that never had a window. The link and the boxes go last, before the
// parameters they are bound to, which are destroyed with the other members.
CGeneralSettingsPane::~CGeneralSettingsPane()
{
    SetContent(nullptr, 0);
    m_browseButton.GetClickedEvent().DisconnectAll(&m_browseCommand);
    DestroyNative();
    Release();
    m_enableLink.reset();
    m_useGlobalBox.reset();
    m_refreshBox.reset();
}

// Runs once for each window. The edit boxes and the button are members that get placed again,
// while the labels, the layout cells and the enabled-state parameters are made anew.
bool CGeneralSettingsPane::OnCreate(const GUI::IWindowCreateEvent& event)
{
    CWidgetEventsTarget::OnCreate(event);
    m_content.Create(*this);
    SetContent(&m_content, 0);
    CMIDISettingsTableBuilder builder(m_content, m_noControls, false);

    GUI::CWidgetLayoutCell main(&m_content, 15, 5, 5, Layout::kLayoutVertical);
    main.SetAutoWidth(true);
    main.SetAutoHeight(true);
    const auto place = [](Layout::IGroupLayoutCell& group, GUI::CWidget& widget) {
        group.AddCell(new GUI::CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kLayoutVertical), Layout::CLayoutOptions(),
                      1);
    };
    if (m_useGlobalBox != nullptr)
    {
        Layout::CGroupLayoutCell* row = Group(5, Layout::kLayoutHorizontal);
        main.AddCell(row, CMIDISettingsTableBuilder::LeftAligned(), 1);
        m_useGlobalBox->SetSize(Core::C2DSize(13, 13));
        m_useGlobalBox->Create(m_content);
        place(*row, *m_useGlobalBox);
        builder.AddLabel(*row, "Use global skin", false, false, CMIDISettingsTableBuilder::LeftAligned());
    }
    // The flag is read only here, so a call to SetSkinSelectionEnabled changes nothing in a window
    // that is already built.
    if (m_skinSelection)
    {
        Layout::CGroupLayoutCell* column = Group(0, Layout::kLayoutVertical);
        main.AddCell(column, Layout::CLayoutOptions(), 1);
        builder.AddLabel(*column, "Skin file path:", false, false, CMIDISettingsTableBuilder::LeftAligned());
        Layout::CGroupLayoutCell* row = Group(10, Layout::kLayoutHorizontal);
        column->AddCell(row, CMIDISettingsTableBuilder::LeftAligned(), 1);
        m_skinPathBox.SetSize(Core::C2DSize(kPathWidth, kPathHeight));
        m_skinPathBox.Create(m_content);
        place(*row, m_skinPathBox);
        m_browseButton.Create(m_content);
        place(*row, m_browseButton);
        if (m_enableLink != nullptr)
            for (Core::IEnable* control : {static_cast<Core::IEnable*>(&m_skinPathBox),
                                           static_cast<Core::IEnable*>(&m_browseButton)})
            {
                // The pane owns these parameters and the link only points to them, so Release has
                // to disconnect the link before it clears the list.
                m_enableParams.push_back(std::make_unique<CEnableStateParam>(*control));
                m_enableLink->AddTarget(m_enableParams.back().get());
            }
    }
    if (m_refreshBox != nullptr)
    {
        Layout::CGroupLayoutCell* row = Group(5, Layout::kLayoutHorizontal);
        main.AddCell(row, CMIDISettingsTableBuilder::LeftAligned(), 1);
        builder.AddLabel(*row, "Output data refresh rate:", false, false, CMIDISettingsTableBuilder::LeftAligned());
        m_refreshBox->Create(m_content);
        const Core::C2DSize native = m_refreshBox->GetSize();
        // The box keeps the height it was created with, and falls back to 20 when that height is
        // not positive.
        m_refreshBox->SetSize(Core::C2DSize(kRateWidth, native.height > 0 ? native.height : kPathHeight));
        place(*row, *m_refreshBox);
        builder.AddLabel(*row, "Hz", false, false, CMIDISettingsTableBuilder::LeftAligned());
    }
    // Layout is switched on once all the cells are in, so positions are worked out in one pass.
    // The tree's root is a local and does not outlive this method.
    main.SetLayoutEnabled(true, false);
    main.Relayout();
    return true;
}

void CGeneralSettingsPane::OnDestroy(const GUI::IEvent& event)
{
    CWidgetEventsTarget::OnDestroy(event);
    Release();
}

// Drops what belongs to one window and keeps the switch, its parameter and the boxes. It can be
// called repeatedly and without a link.
void CGeneralSettingsPane::Release()
{
    if (m_enableLink != nullptr)
    {
        // The switch stays the link's source for the next window.
        m_enableLink->Disconnect();
        m_enableLink->AddSource(m_useGlobalParam.get());
    }
    m_enableParams.clear();
    m_content.RemoveAllLightWidgets();
}

// Starts the dialog at the current file only if that path exists and is not a folder. Cancelling
// leaves the skin path as it was.
void CGeneralSettingsPane::Browse()
{
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.AddFilter("Skin Files (*.xml)", "*.xml");
    const char* current = m_skinPath.GetValue();
    if (current != nullptr && Platform::OS::PathExists(current) && !Platform::OS::IsDirectory(current))
        dialog.SetFileName(current);
    char* chosen = nullptr;
    if (dialog.Show(GetNativeHandle(), &chosen) && chosen != nullptr)
        m_skinPath.SetValue(chosen);
    // The buffer from the dialog is the caller's to free, and is freed after SetValue has read it.
    // It is still null when nothing was chosen, which delete[] accepts.
    delete[] chosen;
}

} // namespace Orvex::Audio::Plugin
