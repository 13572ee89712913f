#pragma once

#include "Orvex/DataModel/ParamCaptureKind.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Orvex::DataModel::GUIWidgets
{
class CGUIParamTextControl;
class CGUISysParamCheckBox;
class CGUISysParamDropDownList;
class CGUISysParamTextEditBox;
} // namespace Orvex::DataModel::GUIWidgets

namespace Orvex::GUI
{
class CLightWidgetAdapter;
class ILightWidget;
class CWidget;
class CWidgetBase;
} // namespace Orvex::GUI

namespace Orvex::Layout
{
class CLayoutOptions;
class CTableLayoutCell;
class IGroupLayoutCell;
} // namespace Orvex::Layout

namespace Orvex::Audio::Plugin
{

// Builds the cells of the MIDI settings tables (the control setup dialogs,
// the MIDI CC panes) into the current row of a table: labels as light
// widgets of the content, which owns them, native controls as its child
// windows, kept in the list given. Labels sit as the label options say,
// controls centred. GUI thread only.
class CMIDISettingsTableBuilder
{
public:
    // Neither is owned; both outlive the builder. Controls are made hidden
    // when asked, for the caller to show them all at once.
    CMIDISettingsTableBuilder(GUI::CLightWidgetAdapter& content, std::vector<std::unique_ptr<GUI::CWidget>>& controls,
                              bool hidden);

    // The root light widget of a settings content: filled with the system's
    // window colour. The caller owns it.
    static GUI::ILightWidget* MakeContentRoot();
    // Where the tables' and panes' texts sit: left, centred vertically.
    static Layout::CLayoutOptions LeftAligned();
    // Lays a dialog's table out once in the window's root widget: the
    // content made inside it 10 pixels in, the table (10 x 5 apart) filled
    // by `fill`, the window following the content. Answers the table's
    // column count.
    static std::int32_t LayOutTable(GUI::CWidgetBase& root, GUI::CLightWidgetAdapter& content,
                                    const std::function<void(Layout::CTableLayoutCell& table)>& fill);

    // Two lines, the first bold.
    void AddHeader(Layout::IGroupLayoutCell& table, const char* first, const char* second, bool secondBold);
    // One line in the regular or the bold (and italic) font.
    void AddLabel(Layout::IGroupLayoutCell& table, const char* text, bool bold, bool italic,
                  const Layout::CLayoutOptions& options);
    void AddEmpty(Layout::IGroupLayoutCell& table);
    DataModel::GUIWidgets::CGUISysParamCheckBox& AddCheckBox(Layout::IGroupLayoutCell& table,
                                                             DataModel::ICaptureParam& param);
    // 30 x 20, the value alone.
    DataModel::GUIWidgets::CGUISysParamTextEditBox& AddNumberBox(Layout::IGroupLayoutCell& table,
                                                                 DataModel::ICaptureParam& param);
    // A push-like check box "Learn", 60 x 25.
    DataModel::GUIWidgets::CGUISysParamCheckBox& AddLearnButton(Layout::IGroupLayoutCell& table,
                                                                DataModel::ICaptureParam& param);
    // The 13 curve names, reversed for an output setting; the item index is
    // the curve code either way. With reserve the list sets its storage
    // aside before the items come.
    DataModel::GUIWidgets::CGUISysParamDropDownList& AddCurveList(Layout::IGroupLayoutCell& table,
                                                                  DataModel::ICaptureParam& param, bool reversed,
                                                                  bool reserve);
    // A vertical-drag text of the parameter, 70 pixels wide, its height
    // following the text, the unit shown when the parameter has one.
    DataModel::GUIWidgets::CGUIParamTextControl& AddRangeText(Layout::IGroupLayoutCell& table,
                                                              DataModel::ICaptureParam& param, int height);

private:
    void PlaceControl(Layout::IGroupLayoutCell& table, std::unique_ptr<GUI::CWidget> control, int width, int height);

    GUI::CLightWidgetAdapter& m_content;
    std::vector<std::unique_ptr<GUI::CWidget>>& m_controls;
    bool m_hidden;
};

} // namespace Orvex::Audio::Plugin
