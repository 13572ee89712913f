#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TValue.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/Widgets/CButton.h"
#include "Orvex/GUI/Widgets/CScrollablePane.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"

#include <memory>
#include <vector>

namespace Orvex::DataModel
{
class CCaptureText;
}

namespace Orvex::DataModel::GUIWidgets
{
class CGUISysParamCheckBox;
class CGUISysParamTextEditBox;
} // namespace Orvex::DataModel::GUIWidgets

namespace Orvex::DataModel::Objects
{
class CMultipleCaptureParamLink;
}

namespace Orvex::Audio::Plugin
{

// The "General" page of the plug-in settings: "Use global skin" (with the
// switch), the skin file path with "Browse..." (while skin selection is on)
// and the output data refresh rate in Hz (with a rate), each row only when
// given what it edits. Edits go straight into the values given. The content
// is built when the pane's window is made and released when it goes. GUI
// thread only.
class CGeneralSettingsPane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget
{
public:
    // None is owned; all outlive the pane. useGlobalSkin and refreshRate may
    // be null.
    CGeneralSettingsPane(DataModel::CCaptureText& skinPath, Core::TValue<bool>* useGlobalSkin,
                         Core::TValue<double>* refreshRate);
    ~CGeneralSettingsPane() override;

    void SetSkinSelectionEnabled(bool enabled) { m_skinSelection = enabled; }
    bool IsSkinSelectionEnabled() const { return m_skinSelection; }
    bool HasRefreshRate() const { return m_refreshBox != nullptr; }
    bool HasUseGlobalSkin() const { return m_useGlobalBox != nullptr; }

    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    GUI::Widgets::CTextEditBoxBase& GetSkinPathBox() { return m_skinPathBox; }
    GUI::Widgets::CButton& GetBrowseButton() { return m_browseButton; }
    DataModel::GUIWidgets::CGUISysParamCheckBox* GetUseGlobalSkinBox() { return m_useGlobalBox.get(); }
    DataModel::GUIWidgets::CGUISysParamTextEditBox* GetRefreshRateBox() { return m_refreshBox.get(); }
    GUI::CLightWidgetAdapter& GetContentAdapter() { return m_content; }

private:
    void Browse();
    void Release();

    Core::TCommand<CGeneralSettingsPane> m_browseCommand;
    GUI::CLightWidgetAdapter m_content;
    DataModel::CCaptureText& m_skinPath;
    GUI::Widgets::CTextEditBoxBase m_skinPathBox;
    GUI::Widgets::CButton m_browseButton;
    std::unique_ptr<DataModel::ICaptureParam> m_useGlobalParam;
    std::unique_ptr<DataModel::ICaptureParam> m_refreshParam;
    std::unique_ptr<DataModel::Objects::CMultipleCaptureParamLink> m_enableLink;
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamCheckBox> m_useGlobalBox;
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamTextEditBox> m_refreshBox;
    std::vector<std::unique_ptr<DataModel::ICaptureParam>> m_enableParams;
    // The builder's list: this pane's labels are its only cells.
    std::vector<std::unique_ptr<GUI::CWidget>> m_noControls;
    bool m_skinSelection = true;
};

} // namespace Orvex::Audio::Plugin
