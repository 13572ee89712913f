/*
 * Turns the elements of a skin's markup into layout cells, widgets and windows, and before that
 * collects the ids of the model objects they refer to. Two tables drive the work: one pairs a tag
 * with its start member and the kind of its end, the other tells the pre-parse which attributes
 * name objects. Starts push layout and widget levels on stacks shared through the handler, and the
 * end registered for the tag has to pop the same ones. StartSkin sets up the root before its
 * content, with layout switched off. FinishBuild comes last: it builds the model, runs the
 * deferred commands and then switches layout on.
 */
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinBindings/ISkinWidget.h"
#include "Orvex/AppEngine/SkinBindings/ISkinWidgetOpenList.h"
// Application widget tags
#include "Orvex/AppEngine/SkinUI/CCustomWidgetType.h"
#include "Orvex/AppEngine/SkinUI/SkinAttributeVocabularies.h"
#include "Orvex/AppEngine/TConnectCommandBase.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/CImageGraphics.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Layout/CGroupLayoutCell.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

namespace
{

using StartMember = bool (CSkinUIElementsHandler::*)(const Attributes&);
using EndMember = bool (CSkinUIElementsHandler::*)();
using EEnd = CSkinUIElementsHandler::EEnd;

// The widget elements this builder makes so far, with how their ends close
// them; later element kinds join this table.
struct SElement
{
    // Compared with strcmp, so case counts: "svg" is found in lower case only.
    const char* tag;
    StartMember start;
    // Has to match what the start member pushes. A layout kind on an element that also pushes a
    // widget level would leave that level on the stack for the elements after it.
    EEnd end;
};

// GetEndKind takes the first entry with a matching tag, so a tag belongs here once. kNone and
// kNothing differ: kNone registers no end handler, while kNothing registers EndNothing.
const SElement kElements[] = {
    {"COLUMN", &CSkinUIElementsHandler::HandleColumn, EEnd::kLayout},
    {"ROW", &CSkinUIElementsHandler::HandleRow, EEnd::kLayout},
    {"CELL", &CSkinUIElementsHandler::HandleCell, EEnd::kLayout},
    {"LAYER_STACK", &CSkinUIElementsHandler::HandleLayerStack, EEnd::kLayout},
    {"WINDOW", &CSkinUIElementsHandler::HandleWindow, EEnd::kWindow},
    {"WIDGET", &CSkinUIElementsHandler::HandleWidget, EEnd::kWidget},
    {"TABLE", &CSkinUIElementsHandler::HandleTable, EEnd::kTable},
    {"TABLE_ROW", &CSkinUIElementsHandler::HandleTableRow, EEnd::kTableRow},
    {"svg", &CSkinUIElementsHandler::HandleSvg, EEnd::kInlineSVG},
    {"TEXT", &CSkinUIElementsHandler::HandleText, EEnd::kWidget},
    {"IMAGE", &CSkinUIElementsHandler::HandleImage, EEnd::kWidget},
    {"LOAD_FONT", &CSkinUIElementsHandler::HandleLoadFont, EEnd::kNone},
    // Viewer elements
    {"CURVE_GRAPH", &CSkinUIElementsHandler::HandleCurveGraph, EEnd::kWidget},
    {"CURVE_GRID", &CSkinUIElementsHandler::HandleCurveGrid, EEnd::kWidget},
    {"CURVE_OVER_TIME_COLOR_MAP", &CSkinUIElementsHandler::HandleCurveOverTimeColorMap, EEnd::kWidget},
    {"GRID", &CSkinUIElementsHandler::HandleGrid, EEnd::kWidget},
    {"COLOR_SCALE", &CSkinUIElementsHandler::HandleColorScale, EEnd::kWidget},
    {"RULER", &CSkinUIElementsHandler::HandleRuler, EEnd::kWidget},
    {"CURVE_XSCALE", &CSkinUIElementsHandler::HandleCurveXscale, EEnd::kWidget},
    {"CURVE_YSCALE", &CSkinUIElementsHandler::HandleCurveYscale, EEnd::kWidget},
    {"SURFACE_COLORMAP_2DPLOT", &CSkinUIElementsHandler::HandleSurfaceColormap2DPLOT, EEnd::kWidget},
    {"XY_CURVES_GRAPH", &CSkinUIElementsHandler::HandleXYCurvesGraph, EEnd::kWidget},
    {"XY_ZOOM_SELECT_PAD", &CSkinUIElementsHandler::HandleXYZoomSelectPad, EEnd::kWidget},
    // Sub-skins and collections
    {"VELUM_WIDGET", &CSkinUIElementsHandler::HandleSubSkinWidget, EEnd::kWidget},
    {"VELUM_WINDOW", &CSkinUIElementsHandler::HandleSubSkinWindow, EEnd::kWindow},
    // Control elements
    {"IMAGE_GROUP_BOX", &CSkinUIElementsHandler::HandleImageGroupBox, EEnd::kWidget},
    {"IMAGE_PARAM_KNOB", &CSkinUIElementsHandler::HandleImageParamKnob, EEnd::kWidget},
    {"INVISIBLE_PARAM_KNOB", &CSkinUIElementsHandler::HandleInvisibleParamKnob, EEnd::kWidget},
    {"IMAGE_PARAM_SLIDER", &CSkinUIElementsHandler::HandleImageParamSlider, EEnd::kWidget},
    {"INVISIBLE_PARAM_SLIDER", &CSkinUIElementsHandler::HandleInvisibleParamSlider, EEnd::kWidget},
    {"IMAGE_PARAM_BUTTON", &CSkinUIElementsHandler::HandleImageParamButton, EEnd::kWidget},
    {"INVISIBLE_PARAM_BUTTON", &CSkinUIElementsHandler::HandleInvisibleParamButton, EEnd::kWidget},
    {"IMAGE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::HandleImageParamToggleSwitch, EEnd::kWidget},
    {"INVISIBLE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::HandleInvisibleParamToggleSwitch, EEnd::kWidget},
    {"IMAGE_ACTION_BUTTON", &CSkinUIElementsHandler::HandleImageActionButton, EEnd::kWidget},
    {"INVISIBLE_ACTION_BUTTON", &CSkinUIElementsHandler::HandleInvisibleActionButton, EEnd::kWidget},
    {"IMAGE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::HandleImageParamMenuButton, EEnd::kWidget},
    {"INVISIBLE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::HandleInvisibleParamMenuButton, EEnd::kWidget},
    {"XYZ_PARAM_CLICK_PAD", &CSkinUIElementsHandler::HandleXYZParamClickPad, EEnd::kWidget},
    {"XYZ_IMAGE_PARAM_JOYSTICK", &CSkinUIElementsHandler::HandleXYZImageParamJoystick, EEnd::kWidget},
    {"XY_PARAM_PAD", &CSkinUIElementsHandler::HandleXYParamPad, EEnd::kWidget},
    {"XYZ_PARAM_SCRATCH_PAD", &CSkinUIElementsHandler::HandleXYZParamScratchPad, EEnd::kWidget},
    {"IMAGE_PARAM_METER", &CSkinUIElementsHandler::HandleImageParamMeter, EEnd::kWidget},
    {"IMAGE_PARAM_LINEAR_METER", &CSkinUIElementsHandler::HandleImageParamLinearMeter, EEnd::kWidget},
    {"PARAM_TEXT", &CSkinUIElementsHandler::HandleParamText, EEnd::kWidget},
    {"PARAM_TEXT_CONTROL", &CSkinUIElementsHandler::HandleParamTextControl, EEnd::kWidget},
    {"TEXT_FIELD", &CSkinUIElementsHandler::HandleTextField, EEnd::kWidget},
    // Menus and tooltips
    {"POPUP_MENU", &CSkinUIElementsHandler::HandlePopupMenu, EEnd::kPopupMenu},
    {"MENU_ITEM", &CSkinUIElementsHandler::HandleMenuItem, EEnd::kMenuItem},
    {"MENU_SEPARATOR", &CSkinUIElementsHandler::HandleMenuSeparator, EEnd::kNone},
    {"FILE_SELECT_MENU", &CSkinUIElementsHandler::HandleFileSelectMenu, EEnd::kNone},
    {"TOOLTIP", &CSkinUIElementsHandler::HandleTooltip, EEnd::kNothing},
    {"PARAM_TOOLTIP", &CSkinUIElementsHandler::HandleParamTooltip, EEnd::kNothing},
    // Native controls
    {"SYSTEM_ACTION_BUTTON", &CSkinUIElementsHandler::HandleSystemActionButton, EEnd::kWidget},
    {"SYSTEM_PARAM_CHECKBOX", &CSkinUIElementsHandler::HandleSystemParamCheckbox, EEnd::kWidget},
    {"SYSTEM_PARAM_DROPDOWN_LIST", &CSkinUIElementsHandler::HandleSystemParamDropdownList, EEnd::kWidget},
    {"TEXT_EDIT_BOX", &CSkinUIElementsHandler::HandleTextEditBox, EEnd::kWidget},
    {"PARAM_TEXT_EDIT_BOX", &CSkinUIElementsHandler::HandleParamTextEditBox, EEnd::kWidget},
    // Canvases and 3D views
    {"CANVAS", &CSkinUIElementsHandler::HandleCanvas, EEnd::kCanvas},
    {"VIEW_3D", &CSkinUIElementsHandler::HandleView3D, EEnd::kView3D},
    {"COLOR_SURFACE_3D", &CSkinUIElementsHandler::HandleColorSurface3D, EEnd::k3DObject},
    {"GRID_3D", &CSkinUIElementsHandler::HandleGrid3D, EEnd::k3DObject},
    {"XY_CURVES_3D", &CSkinUIElementsHandler::HandleXYCurves3D, EEnd::k3DObject},
    {"GL_OBJECT_3D", &CSkinUIElementsHandler::HandleGLObject3D, EEnd::k3DObject},
};

// Maps an end kind to the member that closes it. Null comes back for kNone, and
// RegisterElementHandlers takes null as "register no end". The switch has no default label, so a
// compiler that checks enum switches can report a kind added without a case.
EndMember EndMemberOf(EEnd end)
{
    switch (end)
    {
    case EEnd::kNothing:
        return &CSkinUIElementsHandler::EndNothing;
    case EEnd::kLayout:
        return &CSkinUIElementsHandler::EndLayout;
    case EEnd::kWidget:
        return &CSkinUIElementsHandler::EndWidget;
    case EEnd::kWindow:
        return &CSkinUIElementsHandler::EndWindow;
    case EEnd::kTable:
        return &CSkinUIElementsHandler::EndTable;
    case EEnd::kTableRow:
        return &CSkinUIElementsHandler::EndTableRow;
    case EEnd::kInlineSVG:
        return &CSkinUIElementsHandler::EndInlineSVG;
    case EEnd::kMenuItem:
        return &CSkinUIElementsHandler::EndMenuItem;
    case EEnd::kPopupMenu:
        return &CSkinUIElementsHandler::EndPopupMenu;
    case EEnd::kCanvas:
        return &CSkinUIElementsHandler::EndCanvas;
    case EEnd::kView3D:
        return &CSkinUIElementsHandler::EndView3D;
    case EEnd::k3DObject:
        return &CSkinUIElementsHandler::End3DObject;
    case EEnd::kNone:
        break;
    }
    return nullptr;
}

// Gives the skin widget the model action named by the SKIN's
// "right_click_action" once the model is built.
class CRightClickActionConnect : public TConnectCommandBase<ISkinWidget, DataModel::Objects::IConstAction>
{
public:
    CRightClickActionConnect(IConstAppObjectsDictionary* dictionary, ISkinWidget* skinWidget, const char* id)
        : TConnectCommandBase(dictionary, skinWidget, id)
    {
    }

    bool Execute() override
    {
        // The lookup waits until the command runs, because the action may not exist yet when the
        // root element is read. A name that finds nothing fails the command and leaves the
        // widget's action as it was.
        const DataModel::Objects::IConstAction* action = Find();
        if (action == nullptr)
            return false;
        Target().AttachRightClickAction(action);
        return true;
    }
};

} // namespace

// One row of the pre-parse table. PreParseByRule reads it in a fixed way: first the id list, then
// each attribute with each prefix, then the drag and drop lists if they apply.
struct CSkinUIElementsHandler::SPreParseRule
{
    const char* tag;
    // The attributes whose values name one object each, after the prefixes
    // (none: the attribute as is).
    std::vector<const char*> attributes;
    // Each prefix is joined to each attribute: "param_info_id" with "x_", "y_" and "z_" reads
    // x_param_info_id, y_param_info_id and z_param_info_id. The bare name is then not read.
    std::vector<const char*> prefixes;
    // Whether the drag and drop lists follow.
    bool common;
    // An attribute holding a ';'-separated list of ids, or null.
    const char* list = nullptr;
};

namespace
{

using Rule = CSkinUIElementsHandler::SPreParseRule;

// Builds the table on the first call and returns the same vector afterwards. The commands made
// from it keep references to its elements, so it must not be changed or rebuilt once built.
const std::vector<Rule>& PreParseRules()
{
    static const std::vector<const char*> kParam = {"param_id"};
    static const std::vector<const char*> kAction = {"action_id", "action", "right_click_action_id"};
    static const std::vector<Rule> kRules = [] {
        std::vector<Rule> rules;
        // These name no model object through an attribute of their own, so their drag and drop
        // lists are all there is to collect.
        for (const char* tag : {"IMAGE_GROUP_BOX", "WINDOW", "WIDGET", "svg", "IMAGE"})
            rules.push_back({tag, {}, {}, true});
        for (const char* tag : {"TEXT", "TEXT_FIELD", "TEXT_EDIT_BOX", "TOOLTIP"})
            rules.push_back({tag, {"string_id"}, {}, true});
        for (const char* tag :
             {"IMAGE_PARAM_BUTTON", "IMAGE_PARAM_TOGGLE_SWITCH", "INVISIBLE_PARAM_TOGGLE_SWITCH", "IMAGE_PARAM_SLIDER",
              "INVISIBLE_PARAM_SLIDER", "IMAGE_PARAM_METER", "IMAGE_PARAM_LINEAR_METER", "IMAGE_PARAM_KNOB",
              "INVISIBLE_PARAM_KNOB", "IMAGE_PARAM_MENU_BUTTON", "INVISIBLE_PARAM_MENU_BUTTON", "PARAM_TEXT",
              "PARAM_TEXT_EDIT_BOX", "INVISIBLE_PARAM_BUTTON", "PARAM_TEXT_CONTROL", "PARAM_TOOLTIP",
              "SYSTEM_PARAM_CHECKBOX", "SYSTEM_PARAM_DROPDOWN_LIST"})
            rules.push_back({tag, kParam, {}, true});
        // The four pads share one rule. A pad that leaves out z_param_id costs nothing, as an
        // absent attribute is skipped.
        for (const char* tag : {"XYZ_PARAM_SCRATCH_PAD", "XYZ_IMAGE_PARAM_JOYSTICK", "XYZ_PARAM_CLICK_PAD", "XY_PARAM_PAD"})
            rules.push_back({tag, {"x_param_id", "y_param_id", "z_param_id"}, {}, true});
        rules.push_back({"XY_ZOOM_SELECT_PAD",
                         {"x_param_id", "y_param_id", "x_zoom_param_id", "y_zoom_param_id", "x_offset_param_id",
                          "y_offset_param_id"},
                         {},
                         true});
        for (const char* tag : {"COLOR_SCALE", "RULER"})
            rules.push_back({tag, {"param_info_id"}, {}, true});
        // Without prefixes a single attribute would be read; here the three axes each name their
        // own.
        for (const char* tag : {"GRID", "GRID_3D"})
            rules.push_back({tag, {"param_info_id"}, {"x_", "y_", "z_"}, true});
        for (const char* tag : {"CURVE_GRAPH", "CURVE_GRID", "CURVE_XSCALE", "CURVE_YSCALE", "CURVE_OVER_TIME_COLOR_MAP"})
            rules.push_back({tag, {"curve_id"}, {}, true});
        for (const char* tag : {"XY_CURVES_GRAPH", "XY_CURVES_3D"})
            rules.push_back({tag, {"curve_id"}, {"x_", "y_"}, true});
        for (const char* tag : {"SURFACE_COLORMAP_2DPLOT", "COLOR_SURFACE_3D"})
            rules.push_back({tag, {"surface_id"}, {}, true});
        for (const char* tag : {"IMAGE_ACTION_BUTTON", "INVISIBLE_ACTION_BUTTON", "SYSTEM_ACTION_BUTTON"})
            rules.push_back({tag, kAction, {}, true});
        // Menu items and file menus pass false for the common part, so drag and drop lists on them
        // are not collected.
        rules.push_back({"MENU_ITEM", {"action_id", "action", "right_click_action_id", "checked_param_id"}, {}, false});
        rules.push_back({"FILE_SELECT_MENU",
                         {"file_path_string_id", "file_name_string_id", "root_path_index_param_id"},
                         {},
                         false});
        // "requires" lets the markup name objects that no other attribute mentions. A canvas also
        // gets the drag and drop lists; a GL object gets its list alone.
        rules.push_back({"CANVAS", {}, {}, true, "requires"});
        rules.push_back({"GL_OBJECT_3D", {}, {}, false, "requires"});
        return rules;
    }();
    return kRules;
}

// Binds one rule to the handler. A registered start member receives just the attributes and could
// not tell which rule applies, so rule-driven tags use a command object instead.
class CPreParseRuleCommand : public CSkinParser::StartCommand
{
public:
    CPreParseRuleCommand(CSkinUIElementsHandler& handler, const Rule& rule) : m_handler(handler), m_rule(rule) {}
    bool Execute(const Attributes& attributes) override { return m_handler.PreParseByRule(m_rule, attributes); }

private:
    CSkinUIElementsHandler& m_handler;
    // Refers to an element of the static table in PreParseRules, which outlives the handler and
    // the parser in normal use.
    const Rule& m_rule;
};

} // namespace

// ---- Registry ----

CSkinUIElementsHandler::EEnd CSkinUIElementsHandler::GetEndKind(const char* tag)
{
    // A null tag and an unknown one both give kNone. The search covers the built-in table alone,
    // so an application widget tag that is not in it gives kNone as well, although its end is
    // registered as EndWidget.
    if (tag == nullptr)
        return EEnd::kNone;
    for (const SElement& element : kElements)
    {
        if (std::strcmp(element.tag, tag) == 0)
            return element.end;
    }
    return EEnd::kNone;
}

void CSkinUIElementsHandler::RegisterElementHandlers()
{
    if (m_parser == nullptr)
        return;
    // The model handlers go first because a later registration for the same tag replaces an
    // earlier one. Put after the loop, they would take back tags that are meant to make skin
    // items.
    GetModelFactory().RegisterHandlers();
    for (const SElement& element : kElements)
    {
        m_parser->RegisterStartElementHandler(element.tag, this, element.start);
        // A null member means the element leaves nothing to close, so no end handler is registered
        // for it.
        if (EndMember end = EndMemberOf(element.end))
            m_parser->RegisterEndElementHandler(element.tag, this, end);
    }
    // Sub-skins and collections: the model factory's starts record the
    // content; these ends make skin items of it instead of model items.
    m_parser->RegisterEndElementHandler("COLLECTION", this, &CSkinUIElementsHandler::EndSkinCollection);
    m_parser->RegisterEndElementHandler("FOREACH", this, &CSkinUIElementsHandler::EndSkinForEach);
    // Application widget tags: after the built-in ones, which they replace.
    for (const std::unique_ptr<CCustomWidgetType>& type : m_customWidgetTypes)
    {
        // The start belongs to the widget type but the end to this handler. A custom start
        // therefore has to leave what EndWidget pops: one widget level and one layout level.
        m_parser->RegisterStartElementHandler(type->GetTag(), type.get(), &CCustomWidgetType::HandleStart);
        m_parser->RegisterEndElementHandler(type->GetTag(), this, &CSkinUIElementsHandler::EndWidget);
    }
}

// The counterpart of RegisterElementHandlers for the pass that builds nothing: the same tags get
// handlers that hand ids to the model factory. No end handlers are registered here, since these
// starts push no levels.
void CSkinUIElementsHandler::RegisterPreParseHandlers()
{
    if (m_parser == nullptr)
        return;
    GetModelFactory().RegisterPreParseHandlers();
    for (const Rule& rule : PreParseRules())
        m_parser->SetStartElementCommand(rule.tag, new CPreParseRuleCommand(*this, rule));
    // Has its own member because its ids are made from the element's id and depend on a flag,
    // which a table row cannot express.
    m_parser->RegisterStartElementHandler("VIEW_3D", this, &CSkinUIElementsHandler::PreParseView3D);
    // Sub-skins and collections
    m_parser->RegisterStartElementHandler("VELUM_WIDGET", this, &CSkinUIElementsHandler::PreParseSubSkinWidget);
    m_parser->RegisterStartElementHandler("VELUM_WINDOW", this, &CSkinUIElementsHandler::PreParseSubSkinWindow);
    // Application widget tags
    for (const std::unique_ptr<CCustomWidgetType>& type : m_customWidgetTypes)
        m_parser->RegisterStartElementHandler(type->GetTag(), type.get(), &CCustomWidgetType::PreParseStart);
}

// ---- Pre-parse ----

void CSkinUIElementsHandler::AddReferencedAttribute(const Attributes& attributes, const char* name,
                                                    const char* prefix)
{
    // With prefix "x_" and name "curve_id" this reads "x_curve_id"; a null prefix reads the name
    // as it stands.
    const std::string full = std::string(prefix != nullptr ? prefix : "") + name;
    // Just an absent attribute is skipped. One that is present but empty is still passed on as an
    // empty id.
    const char* value = attributes.GetAttribute(full.c_str());
    if (value != nullptr)
        GetModelFactory().AddRequiredId(value);
}

// Splits the list at each ';' and asks for each token as it stands: spaces around an id are not
// trimmed. A null list asks for nothing, but an empty one asks for a single empty id.
void CSkinUIElementsHandler::AddReferencedIds(const char* list)
{
    if (list == nullptr)
        return;
    // Empty tokens count too: "a;;b" refers to "a", "" and "b".
    const char* start = list;
    // For "a;" the first round finds the ';' at index 1, asks for "a" and moves to index 2, the
    // terminator. The second finds no ';', asks for the empty token and stops.
    for (;;)
    {
        const char* end = std::strchr(start, ';');
        const std::string token = end != nullptr ? std::string(start, end) : std::string(start);
        GetModelFactory().AddRequiredId(token.c_str());
        if (end == nullptr)
            break;
        // Points at most to the terminator, because strchr found a ';' before it; the next round
        // then reads an empty token.
        start = end + 1;
    }
}

bool CSkinUIElementsHandler::PreParseCommon(const Attributes& attributes)
{
    AddReferencedIds(attributes.GetAttribute("drag_source_ids"));
    const char* dropTargets = attributes.GetAttribute("drop_target_ids");
    AddReferencedIds(dropTargets);
    // The test is for presence, so an empty drop_target_ids counts too. The lists of dropped file
    // names and paths matter just to a drop target and are ignored on an element without one.
    if (dropTargets != nullptr)
    {
        GetModelFactory().AddRequiredId("alive");
        AddReferencedIds(attributes.GetAttribute("dropped_file_name_string_ids"));
        AddReferencedIds(attributes.GetAttribute("dropped_file_path_string_ids"));
    }
    return true;
}

// Collects the ids one rule describes. It returns true even when attributes are missing: an absent
// reference is normal here and does not stop the parse.
bool CSkinUIElementsHandler::PreParseByRule(const SPreParseRule& rule, const Attributes& attributes)
{
    if (rule.list != nullptr)
        AddReferencedIds(attributes.GetAttribute(rule.list));
    for (const char* name : rule.attributes)
    {
        // Without prefixes the loop below does not run, so this is the one read of the name; with
        // prefixes it is the other way round.
        if (rule.prefixes.empty())
            AddReferencedAttribute(attributes, name);
        for (const char* prefix : rule.prefixes)
            AddReferencedAttribute(attributes, name, prefix);
    }
    return rule.common ? PreParseCommon(attributes) : true;
}

bool CSkinUIElementsHandler::PreParseView3D(const Attributes& attributes)
{
    const char* id = attributes.GetAttribute("id");
    // A persistent viewpoint needs six values, three for translation and three for rotation. An
    // element with id "scene" asks for "scene.transform.tx" through "scene.transform.rz". Without
    // an id there is no name to build them from, and the flag has no effect.
    if (id != nullptr && id[0] != '\0' && attributes.IsTrue("persistent_viewpoint"))
    {
        for (const char* suffix : {".transform.tx", ".transform.ty", ".transform.tz", ".transform.rx",
                                   ".transform.ry", ".transform.rz"})
            GetModelFactory().AddRequiredId((std::string(id) + suffix).c_str());
    }
    return PreParseCommon(attributes);
}

bool CSkinUIElementsHandler::PreParseSkinStart(const Attributes& attributes)
{
    const Layout::IGroupLayoutCell* cell = GetCurrentLayoutCell();
    // The handler's own scaling multiplies that of the enclosing cell, or the skin's scale when
    // there is no cell: 1.5 inside a cell scaled by 2 gives 3. The two are alternatives and are
    // not both applied.
    DefinePixelScale(m_scaling * (cell != nullptr ? cell->GetAbsoluteScaling() : GetSkinUI().GetScale()));
    const char* id = attributes.GetAttribute("id");
    // An absent id leaves the model's name alone, while an empty one sets an empty name.
    if (id != nullptr)
        GetModelFactory().GetModel().SetName(id);
    return true;
}

// ---- Layout groups and plain widgets ----

bool CSkinUIElementsHandler::AddGroupCell(const Attributes& attributes, std::int32_t layoutType)
{
    PushTextContext(attributes, false);
    const int width = attributes.GetStrictIntValue("width", 0);
    const int height = attributes.GetStrictIntValue("height", 0);
    const int margin = attributes.GetIntValue("margin", 0);
    // The common margin is the default for both directions: margin="4" with h_margin="10" gives 10
    // across and 4 down.
    auto* cell = new Layout::CGroupLayoutCell(width, height, attributes.GetIntValue("h_margin", margin),
                                              attributes.GetIntValue("v_margin", margin),
                                              attributes.GetIntValue("spacing", 0), layoutType);
    // Kept rather than returned at once. The cell has to be pushed even after a failure here, or
    // the element's end would pop the level of its parent.
    bool result = ApplyGroupAttributes(*cell, attributes);
    const char* widthText = attributes.GetAttribute("width");
    const char* heightText = attributes.GetAttribute("height");
    // The text decides, not the number. Both width="0" and a missing width read as 0 above, but
    // the first is a fixed size of zero and the second an automatic one.
    cell->SetAutoWidth(widthText == nullptr || widthText[0] == '\0');
    cell->SetAutoHeight(heightText == nullptr || heightText[0] == '\0');
    return PushLayoutCell(cell, attributes) && result;
}

bool CSkinUIElementsHandler::HandleColumn(const Attributes& attributes)
{
    return AddGroupCell(attributes, Layout::kLayoutVertical);
}

bool CSkinUIElementsHandler::HandleRow(const Attributes& attributes)
{
    return AddGroupCell(attributes, Layout::kLayoutHorizontal);
}

bool CSkinUIElementsHandler::HandleLayerStack(const Attributes& attributes)
{
    return AddGroupCell(attributes, Layout::kLayoutStack);
}

bool CSkinUIElementsHandler::HandleCell(const Attributes& attributes)
{
    // A missing or unknown layout_type stays vertical, so such a CELL lays out like a COLUMN.
    std::int32_t type = Layout::kLayoutVertical;
    if (attributes.IsValueEqual("layout_type", "row"))
        type = Layout::kLayoutHorizontal;
    else if (attributes.IsValueEqual("layout_type", "layer_stack"))
        type = Layout::kLayoutStack;
    return AddGroupCell(attributes, type);
}

// Makes a light widget that paints a plain colour, or nothing when no background_color is given.
// HandleWindow uses it too, for the content of a window.
bool CSkinUIElementsHandler::HandleWidget(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    const char* color = attributes.GetAttribute("background_color");
    Graphics::I2DGraphics* graphics = nullptr;
    if (color == nullptr || color[0] == '\0')
        graphics = new Graphics::C2DEmptyGraphics(true, true);
    else
        graphics = new Graphics::CColorDrawer(attributes.GetColorValue("background_color", Core::CRGBColor()), true);
    auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(graphics, true);
    // -1 stands for "not given" and makes that side automatic. The natural size cannot hold it, so
    // it is raised to 0: width="120" alone gives a natural size of 120 by 0 with automatic height.
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    const Core::C2DSize natural(std::max(width, 0), std::max(height, 0));
    // Read before AddLightWidget, so that the size below uses the scale in force around this
    // element, whatever that call pushes or changes.
    const double pixelScale = GetPixelScale();
    const bool placed = AddLightWidget(widget, attributes, false, natural, width == -1, height == -1, true, 1);
    // The graphics gets a size of its own only when both sides are given; with one side automatic
    // there is no complete size to set yet.
    if (width >= 0 && height >= 0)
        graphics->SetSize(Core::C2DSize(ToPixels(width, pixelScale), ToPixels(height, pixelScale)));
    return placed;
}

bool CSkinUIElementsHandler::HandleWindow(const Attributes& attributes)
{
    if (!StartWindowElement(attributes))
        return false;
    return HandleWidget(MakeWindowContentAttributes(attributes));
}

bool CSkinUIElementsHandler::StartWindowElement(const Attributes& attributes)
{
    PushTextContext(attributes, true);
    auto* window = new GUI::CGenericWindow();
    window->SetHideOnClose(true);
    window->SetFlags(ReadWindowStyle(attributes));
    if (PushWindow(window, attributes))
        return true;
    // No content, but the levels the window's end pops for it, so that the
    // enclosing element's stay.
    PushTextContext(attributes, false);
    PushLayoutCell(nullptr, attributes);
    // Taken by value, because PushLevel may move the storage that holds the top level. Pushing the
    // copy keeps the top level equal to the enclosing one while giving the window's end something
    // to pop.
    const CWidgetLevel enclosing = TopLevel();
    PushLevel(enclosing, CInsertionState());
    return false;
}

// ---- Ends ----

bool CSkinUIElementsHandler::EndLayout()
{
    // A group cell adds no widget level, so popping one here would close the widget around it.
    PopLayoutLevel();
    return true;
}

bool CSkinUIElementsHandler::EndWidget()
{
    PopWidgetLevel();
    PopLayoutLevel();
    return true;
}

bool CSkinUIElementsHandler::EndWindow()
{
    // In item mode the window list is left alone, in keeping with BeginSkinRoot and FinishBuild,
    // which neither push nor pop the main list then.
    if (!m_itemMode && !m_windows.empty())
        m_windows.pop_back();
    // Once for the content and once for the window, matching the two layers that HandleWindow
    // makes.
    EndWidget();
    return EndWidget();
}

// ---- The skin root ----

bool CSkinUIElementsHandler::BeginSkinRoot(const Attributes& attributes, bool itemMode)
{
    // Stored before anything else, since EndWindow and FinishBuild later read it to decide whether
    // the window list and top-level cells are theirs to handle.
    m_itemMode = itemMode;
    const bool result = GetModelFactory().SetupRootElement(attributes);
    ISkinWidgetOpenList& main = GetSkinUI().GetWidgetOpenList();
    main.SetOpen(false);
    // The skin's main open list goes on the window list here, and FinishBuild takes it off again.
    // Elements outside a window thus have an entry to belong to.
    if (!itemMode)
        m_windows.push_back(&main);
    if (m_parentSkinUI != nullptr)
        GetSkinUI().SetRefreshPriority(m_parentSkinUI->GetRefreshPriority());
    return result;
}

// Sets up the root in order: properties, right-click action, background, size, then the levels
// that the content is added to. Both flags come back true just when a native control had to be
// given a light root, which puts an extra layout and widget level under the root's own. They tell
// the caller about that extra pair.
bool CSkinUIElementsHandler::StartSkin(ISkinWidget& skinWidget, const Attributes& attributes, bool& rootLayoutPushed,
                                       bool& rootWidgetPushed)
{
    // A layout cell among the defaults means the skin sits inside another layout. Read once at the
    // start, because SetDefaultState below can supply such a cell for a skin that had none.
    const bool hosted = m_defaults->layoutCell != nullptr;
    bool result = BeginSkinRoot(attributes, false);
    PushTextContext(attributes, !hosted);

    skinWidget.SetShowInfo(attributes.IsTrue("show_info"));
    // Warnings and messages are on unless the skin says false; information is off unless it says
    // true.
    skinWidget.SetShowWarnings(!attributes.IsFalse("show_warnings"));
    skinWidget.SetShowMessages(!attributes.IsFalse("show_messages"));
    skinWidget.SetLogFilePath(attributes.GetAttribute("log_file_path"));
    skinWidget.SetName(attributes.GetAttribute("name"));
    skinWidget.SetAuthor(attributes.GetAttribute("author"));
    skinWidget.SetComment(attributes.GetAttribute("comment"));
    skinWidget.SetEngineVersion("2.7.2");
    skinWidget.SetLanguageVersion(attributes.GetAttribute("language_version"));
    // "normal" gives 1, "high" gives 2 and any other text gives 0. Without the attribute the
    // priority stays as it was.
    if (const char* priority = attributes.GetAttribute("refresh_priority"))
        skinWidget.SetRefreshPriority(std::strcmp(priority, "normal") == 0 ? 1
                                      : std::strcmp(priority, "high") == 0 ? 2
                                                                            : 0);

    // True if the widget already has a context command or the skin names an action, even an empty
    // one. The root widget's setup below needs to know this before the action itself has been
    // found.
    bool hasRightClickAction = skinWidget.GetContextCommand() != nullptr;
    const char* rightClick = attributes.GetAttribute("right_click_action");
    // Three cases: no attribute clears the action, an empty one installs a blank action, and a
    // name is resolved later by a connect command, as the model does not exist yet.
    if (rightClick == nullptr)
    {
        skinWidget.SetRightClickAction(nullptr, false);
    }
    else
    {
        if (rightClick[0] == '\0')
            skinWidget.SetRightClickAction(new DataModel::Objects::CAction(), true);
        else
            GetModelFactory().AddConnectCommand(
                new CRightClickActionConnect(GetLookupDictionary(), &skinWidget, rightClick));
        hasRightClickAction = true;
        skinWidget.GetSkinUI().AddAuxiliaryObject(
            MakeSkinWidgetActionCommand(skinWidget, &ISkinWidget::AttachRightClickAction, nullptr));
    }

    // A background picture without repeat fixes the skin's size to its own;
    // tiled, the skin sizes to its content.
    bool autoSize = true;
    // Becomes true for a background picture without repeat. "natural" then holds the picture's
    // size, which an explicit width or height may replace in part.
    bool pictureSized = false;
    Core::C2DSize natural;
    if (!SetBackgroundPicture(skinWidget, attributes, autoSize, natural))
    {
        // With no colour given, a hosted skin lets its surroundings show through, as does one
        // marked transparent. Any other skin is painted in the default colour.
        const char* color = attributes.GetAttribute("background_color");
        if ((color == nullptr || color[0] == '\0') && (hosted || attributes.IsValueEqual("transparent", "true")))
            skinWidget.SetBackgroundGraphics(new Graphics::C2DEmptyGraphics(true, true));
        else
            skinWidget.SetBackgroundGraphics(
                new Graphics::CColorDrawer(attributes.GetColorValue("background_color", Core::CRGBColor()), true));
    }
    else
        pictureSized = !autoSize;

    // Either of these may be null: the cast fails for a native widget of another class, and a skin
    // widget may have no light root. The four branches below choose the setup by which of them
    // exist.
    auto* native = dynamic_cast<GUI::CWidget*>(skinWidget.GetNativeWidget());
    GUI::ILightWidget* lightRoot = skinWidget.GetRootLightWidget();
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    const Graphics::IConst2DSize* source =
        lightRoot != nullptr ? static_cast<const Graphics::IConst2DSize*>(lightRoot) : native;
    // Skipped when neither side is given, which leaves natural as the picture set it or at its
    // default.
    if (source != nullptr && (width != -1 || height != -1))
    {
        // A given side replaces the picture's; without a picture, the other
        // side is the host's as it stands.
        const Core::C2DSize size = pictureSized ? natural
                                                : Core::C2DSize(ToMarkup(source->GetSize().width, GetPixelScale()),
                                                                ToMarkup(source->GetSize().height, GetPixelScale()));
        // With width="300" and an unrepeated picture of 400 by 200, the result is 300 by 200: the
        // missing height comes from the picture.
        natural = Core::C2DSize(width != -1 ? width : size.width, height != -1 ? height : size.height);
    }
    // Keeps the host's cell from laying out while content is still being added. FinishBuild
    // switches it on again.
    if (hosted)
        m_defaults->layoutCell->SetLayoutEnabled(false, false);

    CHandlerState fresh;
    fresh.lightMode = !attributes.IsFalse("light_mode");
    // A side is automatic when it is not given and no unrepeated picture fixes the size. With such
    // a picture both sides are fixed, even if just one is written.
    const bool autoWidth = width == -1 && autoSize;
    const bool autoHeight = height == -1 && autoSize;
    const Containers::CNamedAttributes none;
    rootLayoutPushed = false;
    rootWidgetPushed = false;
    // Light content cannot go straight into a bare native control, so the control is pushed as a
    // plain carrier with empty attributes and a new light root is laid over it. The skin's own
    // attributes go to that light root, which keeps them from being applied twice.
    if (fresh.lightMode && !attributes.IsTrue("system_widget") && lightRoot == nullptr && native != nullptr)
    {
        rootLayoutPushed = true;
        rootWidgetPushed = true;
        result = PushNativeControl(native, none, Core::C2DSize(), true, true, false, false, false) && result;
        auto* root = new GUI::LightWidgets::CGraphicsLightWidget(new Graphics::C2DEmptyGraphics(true, false), true);
        result = AddLightWidget(root, attributes, false, natural, autoWidth, autoHeight, true, 1) && result;
    }
    else if (lightRoot != nullptr && native != nullptr)
    {
        // Done before the push, while the native widget has no level on the stacks yet.
        result = ApplyOffscreenType(*native, attributes, hasRightClickAction) && result;
        result = PushNativeWidget(native, lightRoot, attributes, natural, autoWidth, autoHeight, true, false, false) &&
                 result;
    }
    else if (lightRoot != nullptr)
    {
        result = AddLightWidget(lightRoot, attributes, hasRightClickAction, natural, autoWidth, autoHeight, true, 0) &&
                 result;
    }
    else if (native != nullptr)
    {
        result = ApplyOffscreenType(*native, attributes, hasRightClickAction) && result;
        result = PushNativeControl(native, attributes, natural, autoWidth, autoHeight, true, false, false) && result;
    }
    // The cell pushed last, which in the two-layer case belongs to the light root and not to its
    // carrier. Null if no branch above pushed one.
    Layout::IGroupLayoutCell* rootCell = m_layoutCells.empty() ? nullptr : m_layoutCells.back();
    if (!hosted && rootCell != nullptr)
    {
        // A skin without a host makes its own root cell the default one. FinishBuild reads it from
        // the defaults to update its visibility and switch layout on, so it must be stored before
        // the build ends.
        rootCell->SetLayoutEnabled(false, false);
        fresh.layoutCell = rootCell;
        SetDefaultState(fresh);
    }

    // Applied only if the attribute reads as an opacity; otherwise the window keeps the one it has
    // and the 1.0 here goes unused.
    double opacity = 1.0;
    if (SkinVocabulary::ReadOpacity(attributes.GetAttribute("window.opacity"), opacity))
        skinWidget.SetWindowOpacity(opacity);
    return ExposeSkinWindowProperties(skinWidget, attributes) && result;
}

// Returns false when no picture could be loaded, with autoSize and natural untouched, so the
// caller can fall back to a colour with its defaults intact.
bool CSkinUIElementsHandler::SetBackgroundPicture(ISkinWidget& skinWidget, const Attributes& attributes, bool& autoSize,
                                                  Core::C2DSize& natural)
{
    // Held by a unique_ptr so that a failed load frees it; once loaded, release() hands it to the
    // skin widget.
    auto graphics = std::make_unique<Graphics::CImageGraphics>();
    if (!LoadPictureGraphics(*graphics, attributes, "background_image"))
        return false;
    const bool repeat = attributes.IsTrue("repeat");
    autoSize = repeat;
    if (!repeat)
    {
        // Converted to markup units because the caller mixes this size with width and height
        // attributes, which are in those units.
        const Core::C2DSize pictureSize = graphics->GetImageSize();
        natural =
            Core::C2DSize(ToMarkup(pictureSize.width, GetPixelScale()), ToMarkup(pictureSize.height, GetPixelScale()));
    }
    skinWidget.SetBackgroundGraphics(graphics.release());
    return true;
}

// Ends the build in an order that matters: the model first, then cell visibility, then the
// deferred commands, and layout last, so that cells are arranged once with their final state. Item
// mode skips the cell and window steps.
bool CSkinUIElementsHandler::FinishBuild()
{
    bool result = GetModelFactory().BuildModel();
    Layout::IGroupLayoutCell* rootCell = m_defaults->layoutCell;
    if (!m_itemMode)
    {
        if (rootCell != nullptr)
            rootCell->UpdateVisibility();
        for (Layout::ILayoutCell* cell : m_topLevelCells)
        {
            // The root cell may also be in the top-level list; it is passed over here because it
            // has been updated just above.
            if (cell != nullptr && cell != rootCell)
                cell->UpdateVisibility();
        }
    }
    if (GetMessageLog() != nullptr)
        GetMessageLog()->LogMessage(Core::IMessageLog::kInformation, "Executing Post Open Commands", 0);
    // Moved to a local vector, so that a command which queues another one does not change the
    // vector being walked. Such a late command waits in m_postOpenCommands and is not run by this
    // loop.
    std::vector<std::unique_ptr<Core::TIReturnCommand<bool>>> commands = std::move(m_postOpenCommands);
    m_postOpenCommands.clear();
    // Execute stands before "&& result", so one failed command does not keep the rest from
    // running.
    for (const std::unique_ptr<Core::TIReturnCommand<bool>>& command : commands)
        result = command->Execute() && result;
    if (!m_itemMode)
    {
        // The root follows m_enableLayoutAtEnd, which can leave it off; the other top-level cells
        // are switched on regardless.
        if (rootCell != nullptr)
            rootCell->SetLayoutEnabled(m_enableLayoutAtEnd, true);
        for (Layout::ILayoutCell* cell : m_topLevelCells)
        {
            if (cell != nullptr && cell != rootCell)
                cell->SetLayoutEnabled(true, true);
        }
        // The list has served both loops. Clearing it keeps a later build from touching these
        // cells again.
        m_topLevelCells.clear();
        // Takes off the main open list that BeginSkinRoot pushed, under the same item-mode
        // condition.
        if (!m_windows.empty())
            m_windows.pop_back();
    }
    if (GetMessageLog() != nullptr)
        GetMessageLog()->LogMessage(Core::IMessageLog::kInformation, "Building widgets...", 0);
    // The open list gets its host at the very end, when the model and the layout are ready. An
    // item leaves the skin's list as it is.
    if (!m_itemMode)
        GetSkinUI().SetWidgetOpenListHost(m_defaults->openList);
    return result;
}

} // namespace Orvex::AppEngine
