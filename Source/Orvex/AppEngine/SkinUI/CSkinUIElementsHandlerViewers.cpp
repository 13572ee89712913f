// The viewer elements: curve graphs and grids, parameter grids, colour
// scales and maps, rulers and curve scales, XY plots and the zoom pad.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinUI/SkinAttributeVocabularies.h"
#include "Orvex/AppEngine/SkinUI/ViewerAttributes.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/GUIWidgets/CGUIColorScaleViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveGridViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveOverTimeColorMap.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUIGrid.h"
#include "Orvex/DataModel/GUIWidgets/CGUIRuler.h"
#include "Orvex/DataModel/GUIWidgets/CGUISurfaceColorMap.h"
#include "Orvex/DataModel/GUIWidgets/CGUIXCurveRuler.h"
#include "Orvex/DataModel/GUIWidgets/CGUIXYZoomSelector.h"
#include "Orvex/DataModel/GUIWidgets/CGUIYCurveRuler.h"
#include "Orvex/DataModel/GUIWidgets/CXYCurvesViewer.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Graphics/CFontManager.h"
#include "Orvex/Graphics/CSharedFont.h"
#include "Orvex/Graphics/CTextDrawer.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

namespace
{

using DataModel::Objects::CParamInfo;
namespace GUIWidgets = DataModel::GUIWidgets;

// A double because parameter ranges are passed as double, which holds this integer exactly.
constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();
// The default ends of the colour scale and maps: low values black, high values white.
const Core::CRGBColor kBlack{0, 0, 0};
const Core::CRGBColor kWhite{255, 255, 255};

// How much of the element's "<property>.…" attributes a writable property
// takes: the descriptive ones, or those and the range overrides.
enum class EDescribe
{
    // Set up through SetupSubObjectInfo; used for properties with a fixed set of values, such as
    // "Off;On".
    kObject,
    // Set up through SetupSubParamInfo; used for counts, whose default upper limit of kIntMax an
    // element may want to narrow.
    kRange,
};

// The viewers connect only what the element names: an absent id would
// queue a link that fails the build.
bool Names(const Attributes& attributes, const char* prefix, const char* name)
{
    // Prefix "x_" and name "curve_id" look up "x_curve_id". A null prefix becomes an empty string,
    // since std::string must not be built from null. Only presence counts, so an empty value is
    // still a name.
    return attributes.GetAttribute((std::string(prefix != nullptr ? prefix : "") + name).c_str()) != nullptr;
}

// TObject appears in no parameter and cannot be deduced, so callers spell out both types. The same
// prefix goes into the test and the connection, which keeps the two on the same attribute.
template <typename TViewer, typename TObject>
void ConnectNamed(CSkinUIElementsHandler& handler, const char* name, TViewer& viewer, const Attributes& attributes,
                  const char* prefix = nullptr)
{
    if (Names(attributes, prefix, name))
        handler.ConnectByAttribute<TViewer, TObject>(name, viewer, attributes, prefix);
}

// The prefix lets one element connect several curves, as the XY graph does with "x_" and "y_".
void ConnectCurve(CSkinUIElementsHandler& handler, DataModel::Controls::CCurveViewer& viewer,
                  const Attributes& attributes, const char* prefix = nullptr)
{
    ConnectNamed<DataModel::Controls::CCurveViewer, DataModel::IConstCaptureCurve>(handler, "curve_id", viewer,
                                                                                  attributes, prefix);
}

// The counterpart of ConnectNamed for axis configurations. HandleGrid makes the test itself,
// because it also has to know the answer.
void ConnectParamInfoNamed(CSkinUIElementsHandler& handler, DataModel::Controls::CParamViewerConfig& config,
                           const Attributes& attributes, const char* prefix = nullptr)
{
    if (Names(attributes, prefix, "param_info_id"))
        handler.ConnectParamInfo(config, attributes, prefix);
}

// "<id>.x_extra_pixels" and "<id>.y_extra_pixels", read-only, when referenced.
template <typename TGraphics>
bool ExposeExtraPixels(CSkinUIElementsHandler& handler, TGraphics& graphics, const Attributes& attributes)
{
    using Getter = double (TGraphics::*)() const;
    const std::pair<const char*, Getter> properties[] = {{"x_extra_pixels", &TGraphics::GetXExtraPixels},
                                                         {"y_extra_pixels", &TGraphics::GetYExtraPixels}};
    // Stays true when neither property is referenced: leaving one out is no failure.
    bool result = true;
    for (const auto& [property, getter] : properties)
    {
        // An empty id means that nothing refers to the property, so no object is made for it.
        const std::string id = handler.WantedPropertyId(attributes, property);
        if (id.empty())
            continue;
        const CParamInfo info(DataModel::Objects::kParamInteger, 0, kIntMax, (graphics.*getter)(), id.c_str());
        // Only a getter is passed, which makes the property read-only. The call stands left of the
        // && so that a failure for x does not skip y.
        result = handler.AddPropertyObject(id, CSkinUIElementsHandler::MakeValueWrapper(
                                                   &graphics, getter, &graphics.GetExtraPixelsChangedEvent(),
                                                   nullptr, info)) &&
                 result;
    }
    return result;
}

// A writable "<id>.<property>" over the owner's getter and setter, when
// referenced; texts name the values from 0 (null: a number).
template <typename Owner, typename GetT, typename SetT>
bool ExposeWritable(CSkinUIElementsHandler& handler, const Attributes& attributes, const char* property, Owner* owner,
                    GetT (Owner::*getter)() const, void (Owner::*setter)(SetT), int type, double max,
                    const char* texts, EDescribe describe)
{
    // An unreferenced property costs nothing and counts as success.
    const std::string id = handler.WantedPropertyId(attributes, property);
    if (id.empty())
        return true;
    // The starting value is read from the owner here, so handlers must apply the element's
    // attributes to the owner before exposing it.
    CParamInfo info(type, 0, max, static_cast<double>((owner->*getter)()), id.c_str());
    // The texts are separated by semicolons and count from 0: "Off;On" names 0 and 1, so max has
    // to be 1 to match.
    if (texts != nullptr)
        info.SetValueToText(new DataModel::Objects::CEnumToText(texts), true);
    CSkinModelFactory& factory = handler.GetModelFactory();
    // The description has to be complete before the wrapper is made, because the wrapper is given
    // info.
    const bool described = describe == EDescribe::kRange ? factory.SetupSubParamInfo(info, attributes, property)
                                                         : factory.SetupSubObjectInfo(info, attributes, property);
    DataModel::ICaptureParam* param =
        CSkinUIElementsHandler::MakeValueWrapper(owner, getter, setter, nullptr, nullptr, info);
    // The object is added even when describing it failed; the failure still shows in the result.
    return handler.AddPropertyObject(id, param) && described;
}

// Works for any graphics class with IsAntiAlias and SetAntiAlias; the curve graph and the XY graph
// share it.
template <typename TGraphics>
bool ExposeAntiAlias(CSkinUIElementsHandler& handler, const Attributes& attributes, TGraphics& graphics)
{
    return ExposeWritable(handler, attributes, "anti_alias", &graphics, &TGraphics::IsAntiAlias,
                          &TGraphics::SetAntiAlias, DataModel::Objects::kParamBoolean, 1, "Off;On", EDescribe::kObject);
}

// The "content" and number format of a ruler's labels.
bool ApplyLabelFormat(CSkinUIElementsHandler& handler, GUIWidgets::CGUIRulerGraphics& ruler,
                      const Attributes& attributes)
{
    return handler.GetModelFactory().SetupStringFormat(ruler.GetLabelText().GetFormatter(), attributes, nullptr);
}

} // namespace

// The common last step of the viewers: sizes the graphics in device pixels, then hands the widget
// to the layout with its size in markup units. It comes after the attributes are applied and the
// properties exposed.
bool CSkinUIElementsHandler::PlaceViewer(GUI::ILightWidget* viewer, Graphics::I2DGraphics& graphics,
                                         const Attributes& attributes, bool mouseSensitiveDefault)
{
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    // A missing side becomes 0 here instead of a negative size. Whether it was missing is passed
    // on separately, so width 200 without a height gives (200, 0) with the height flag set, which
    // differs from an explicit height of 0.
    const Core::C2DSize natural(std::max(width, 0), std::max(height, 0));
    const double pixelScale = GetPixelScale();
    graphics.SetSize(Core::C2DSize(ToPixels(natural.width, pixelScale), ToPixels(natural.height, pixelScale)));
    return AddLightWidget(viewer, attributes, mouseSensitiveDefault, natural, width == -1, height == -1, true, 1);
}

// Sets the order most viewers follow: text context, connection, axis settings, look, exposed
// properties, placement.
bool CSkinUIElementsHandler::HandleCurveGraph(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* viewer = new GUIWidgets::CGUICurveViewer();
    ConnectCurve(*this, viewer->GetViewer(), attributes);
    bool result = ApplyOrientation(viewer->GetViewer(), attributes);
    GUIWidgets::CCurveGraphics& graphics = viewer->GetCurveGraphics();
    // Without a "color" the curve takes the current text colour, which is why the text context is
    // pushed first.
    graphics.SetColor(attributes.GetColorValue("color", GetCurrentTextColor()));
    graphics.SetPenStyle(SkinVocabulary::ReadPenStyle(attributes, "pen_style"));
    graphics.SetGraphStyle(SkinVocabulary::ReadGraphStyle(attributes, "graph_style"));
    // On unless switched off explicitly.
    graphics.SetAntiAlias(!attributes.IsFalse("anti_alias"));
    graphics.SetAntiAliasMode(ViewerAttributes::ReadAntiAliasMode(attributes));
    graphics.SetSampleRate(attributes.GetFloatValue("sample_rate", 1.0F));
    // Line widths are given in markup units: the default of 1.0 becomes 2.0 device pixels at pixel
    // scale 2.
    graphics.SetLineWidth(attributes.GetDoubleValue("line_width", 1.0) * GetPixelScale());
    // The new call stands left of the && here and below, so each step runs even after an earlier
    // one failed, and one failure is enough to make the result false.
    result = ExposeExtraPixels(*this, graphics, attributes) && result;
    // Follows SetAntiAlias, so the property starts with the value the element asked for.
    result = ExposeAntiAlias(*this, attributes, graphics) && result;
    return PlaceViewer(viewer, graphics, attributes) && result;
}

bool CSkinUIElementsHandler::HandleCurveGrid(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* viewer = new GUIWidgets::CGUICurveGridViewer();
    ConnectCurve(*this, viewer->GetViewer(), attributes);
    bool result = ApplyOrientation(viewer->GetViewer(), attributes);
    GUIWidgets::CGridGraphics& graphics = viewer->GetGridGraphics();
    const Core::CRGBColor textColor = GetCurrentTextColor();
    // The origin falls back directly to the text colour here, not to "color" as in HandleGrid.
    graphics.SetOriginColor(attributes.GetColorValue("origin_color", textColor));
    graphics.SetOriginPenStyle(SkinVocabulary::ReadPenStyle(attributes, "origin_pen_style"));
    // Kept in a variable because it is also the fallback for the subdivisions: subdiv_color, then
    // color, then the text colour.
    const Core::CRGBColor color = attributes.GetColorValue("color", textColor);
    graphics.SetColor(color);
    graphics.SetPenStyle(SkinVocabulary::ReadPenStyle(attributes, "pen_style"));
    graphics.SetSubdivColor(attributes.GetColorValue("subdiv_color", color));
    graphics.SetSubdivPenStyle(SkinVocabulary::ReadPenStyle(attributes, "subdiv_pen_style"));
    graphics.SetXSubdivCount(attributes.GetIntValue("x_subdiv_count", 0));
    graphics.SetYSubdivCount(attributes.GetIntValue("y_subdiv_count", 0));
    result = ExposeExtraPixels(*this, graphics, attributes) && result;
    return PlaceViewer(viewer, graphics, attributes) && result;
}

bool CSkinUIElementsHandler::HandleCurveOverTimeColorMap(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    // The map shows a curve's course over time, so it needs the model's timer provider from the
    // start.
    auto* map = new GUIWidgets::CGUICurveOverTimeColorMap(GetModelInUse().GetTimerProvider());
    DataModel::Controls::CCurveViewer& viewer = map->GetViewer();
    ConnectCurve(*this, viewer, attributes);
    // Time runs along the map's x: the curve's input axis is the map's y,
    // its values the colours (z).
    bool result = ApplyViewerConfig(viewer.GetXAxisConfig(), attributes, "y_");
    // The prefix follows the map's axes and not the curve's: the curve's y axis is configured by
    // the "z_" attributes.
    result = ApplyViewerConfig(viewer.GetYAxisConfig(), attributes, "z_") && result;
    GUIWidgets::CGUICurveOverTimeColorMapDrawer& drawer = map->GetMapDrawer();
    drawer.SetLowColor(attributes.GetColorValue("low_color", kBlack));
    drawer.SetHighColor(attributes.GetColorValue("high_color", kWhite));
    drawer.SetAntiAlias(!attributes.IsFalse("anti_alias"));
    drawer.SetOrientation(ViewerAttributes::ReadVertical(attributes) ? 1 : 0);
    // Without a duration the map covers 5000 ms, that is five seconds.
    drawer.SetDuration(attributes.GetIntValue("duration_ms", 5000));
    drawer.SetPaused(attributes.IsTrue("paused"));
    drawer.SetSampleRate(attributes.GetFloatValue("sample_rate", 1.0F));
    result = ExposeExtraPixels(*this, drawer, attributes) && result;
    using Drawer = GUIWidgets::CGUICurveOverTimeColorMapDrawer;
    // Shows 0 as "running" and 1 as "paused". It comes after SetPaused, so an element with paused
    // set starts out as "paused".
    result = ExposeWritable(*this, attributes, "paused", &drawer, &Drawer::IsPaused, &Drawer::SetPaused,
                            DataModel::Objects::kParamBoolean, 1, "running;paused", EDescribe::kObject) &&
             result;
    return PlaceViewer(map, drawer, attributes) && result;
}

bool CSkinUIElementsHandler::HandleGrid(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* grid = new GUIWidgets::CGUIGrid();
    GUIWidgets::CGridGraphics& graphics = grid->GetGridGraphics();
    // The axes' own results do not count: a grid without descriptions still draws.
    const bool hasX = attributes.GetAttribute("x_param_info_id") != nullptr;
    // Both answers are kept because they decide the line settings of each axis and, together, the
    // warning.
    const bool hasY = attributes.GetAttribute("y_param_info_id") != nullptr;
    if (hasX)
    {
        ConnectParamInfo(grid->GetXAxisConfig(), attributes, "x_");
        ApplyViewerConfig(grid->GetXAxisConfig(), attributes, "x_");
    }
    else
    {
        // An axis without a parameter only loses its lines; the other axis is not affected.
        graphics.SetXLinesEnabled(false);
    }
    if (hasY)
    {
        ConnectParamInfo(grid->GetYAxisConfig(), attributes, "y_");
        ApplyViewerConfig(grid->GetYAxisConfig(), attributes, "y_");
    }
    else
    {
        graphics.SetYLinesEnabled(false);
    }
    // One connected axis is enough to stay silent. With neither, the grid is still built and
    // placed, and the message names the skin file to help find the element.
    if (!hasX && !hasY && GetMessageLog() != nullptr)
    {
        const char* file = m_parser != nullptr ? m_parser->GetCurrentFile() : nullptr;
        // The file name may be null, with no parser for instance, and std::string must not be
        // built from null.
        const std::string text =
            std::string(file != nullptr ? file : "") + ", not connected to any parameter information (x or y)";
        GetMessageLog()->LogMessage(Core::IMessageLog::kWarning, text.c_str(), 0);
    }
    const double pixelScale = GetPixelScale();
    const Core::CRGBColor color = attributes.GetColorValue("color", GetCurrentTextColor());
    // Kept unscaled because it is also the fallback for the origin and subdivision widths, which
    // are scaled on their own. With line_width 2 at pixel scale 1.5 all three become 3; adding
    // origin_line_width 1 makes the origin 1.5.
    const double lineWidth = attributes.GetDoubleValue("line_width", 1.0);
    graphics.SetColor(color);
    graphics.SetPenStyle(SkinVocabulary::ReadPenStyle(attributes, "pen_style"));
    graphics.SetLineWidth(lineWidth * pixelScale);
    // The origin and subdivision colours fall back to "color", so a single attribute can colour
    // the whole grid.
    graphics.SetOriginColor(attributes.GetColorValue("origin_color", color));
    graphics.SetOriginPenStyle(SkinVocabulary::ReadPenStyle(attributes, "origin_pen_style"));
    graphics.SetOriginLineWidth(attributes.GetDoubleValue("origin_line_width", lineWidth) * pixelScale);
    graphics.SetSubdivColor(attributes.GetColorValue("subdiv_color", color));
    graphics.SetSubdivPenStyle(SkinVocabulary::ReadPenStyle(attributes, "subdiv_pen_style"));
    graphics.SetSubdivLineWidth(attributes.GetDoubleValue("subdiv_line_width", lineWidth) * pixelScale);
    graphics.SetXSubdivCount(attributes.GetIntValue("x_subdiv_count", 0));
    graphics.SetYSubdivCount(attributes.GetIntValue("y_subdiv_count", 0));
    // The result starts here, since the axis calls above are left out of it.
    bool result = ExposeExtraPixels(*this, graphics, attributes);
    using Graphics = GUIWidgets::CGridGraphics;
    // The count was set from its attribute above, so the exposed value starts there. No texts are
    // passed because it is a plain number.
    result = ExposeWritable(*this, attributes, "x_subdiv_count", &graphics, &Graphics::GetXSubdivCount,
                            &Graphics::SetXSubdivCount, DataModel::Objects::kParamInteger, kIntMax, nullptr,
                            EDescribe::kRange) &&
             result;
    result = ExposeWritable(*this, attributes, "y_subdiv_count", &graphics, &Graphics::GetYSubdivCount,
                            &Graphics::SetYSubdivCount, DataModel::Objects::kParamInteger, kIntMax, nullptr,
                            EDescribe::kRange) &&
             result;
    return PlaceViewer(grid, graphics, attributes) && result;
}

bool CSkinUIElementsHandler::HandleColorScale(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* scale = new GUIWidgets::CGUIColorScaleViewer();
    // A colour scale has a single axis, so its attributes carry no prefix.
    ConnectParamInfoNamed(*this, scale->GetAxisConfig(), attributes);
    const bool result = ApplyViewerConfig(scale->GetAxisConfig(), attributes);
    GUIWidgets::CColorScaleGraphics& graphics = scale->GetScaleGraphics();
    graphics.SetLowColor(attributes.GetColorValue("low_color", kBlack));
    graphics.SetHighColor(attributes.GetColorValue("high_color", kWhite));
    // 1 stands for vertical and 0 for horizontal, as in the colour maps.
    graphics.SetOrientation(ViewerAttributes::ReadVertical(attributes) ? 1 : 0);
    return PlaceViewer(scale, graphics, attributes) && result;
}

// Places itself without PlaceViewer, because a horizontal ruler without a height takes the one its
// labels need, whereas PlaceViewer would start from 0.
bool CSkinUIElementsHandler::HandleRuler(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* ruler = new GUIWidgets::CGUIRuler();
    GUIWidgets::CGUIRulerGraphics& graphics = ruler->GetRulerGraphics();
    ConnectParamInfoNamed(*this, ruler->GetAxisConfig(), attributes);
    bool result = ApplyViewerConfig(ruler->GetAxisConfig(), attributes);
    result = ApplyLabelFormat(*this, graphics, attributes) && result;
    Graphics::CTextDrawer& labels = graphics.GetLabelDrawer();
    // This centres the labels by default; the format is read back below and changed only where the
    // element gives no alignment of its own.
    result = ApplyTextAttributes(labels, attributes) && result;
    graphics.SetColor(attributes.GetColorValue("color", GetCurrentTextColor()));

    const bool vertical = ViewerAttributes::ReadVertical(attributes);
    Graphics::CTextFormat format = labels.GetTextFormat();
    // By default the labels of a vertical ruler are aligned to the end horizontally, and those of
    // a horizontal ruler to the start vertically.
    if (vertical)
    {
        graphics.SetVertical(1);
        if (attributes.GetAttribute("text_h_align") == nullptr)
            format.horizontalAlignment = SkinVocabulary::kAlignEnd;
    }
    else if (attributes.GetAttribute("text_v_align") == nullptr)
    {
        format.verticalAlignment = SkinVocabulary::kAlignStart;
    }
    labels.SetTextFormat(format);

    const double pixelScale = GetPixelScale();
    const int margin = attributes.GetIntValue("margin", 0);
    // Only the margin along the ruler's direction is used. With margin 5 and v_margin 8, a
    // vertical ruler takes 8 and a horizontal one 5.
    graphics.SetMargin(ToPixels(attributes.GetIntValue(vertical ? "v_margin" : "h_margin", margin), pixelScale));
    // Only an explicit "center" counts; the centred default from ApplyTextAttributes does not
    // switch this on.
    graphics.SetCenterLabels(attributes.IsValueEqual(vertical ? "text_v_align" : "text_h_align", "center"));
    // The font must be set before FitHeightToText, which depends on the size of the text.
    Graphics::CSharedFont font(Graphics::CFontManager::GetInstance(), GetCurrentFont());
    graphics.SetFont(font);
    if (!vertical)
        graphics.FitHeightToText();

    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    // Read after the fitting, so a horizontal ruler's height is the one its labels need.
    const Core::C2DSize current = graphics.GetSize();
    // A given side is used with negatives raised to 0; a missing one is converted from device
    // pixels to markup units.
    const Core::C2DSize natural(width != -1 ? std::max(width, 0) : ToMarkup(current.width, pixelScale),
                                height != -1 ? std::max(height, 0) : ToMarkup(current.height, pixelScale));
    // With neither side given, the fitted pixel size stays as it is and avoids a round trip
    // through markup units.
    if (width != -1 || height != -1)
        graphics.SetSize(Core::C2DSize(ToPixels(natural.width, pixelScale), ToPixels(natural.height, pixelScale)));
    // The height is never reported as missing, because the size above already supplies one.
    return AddLightWidget(ruler, attributes, false, natural, width == -1, false, true, 1) && result;
}

namespace
{

// The shared steps of the two curve scales; the margin is in device pixels.
bool ApplyCurveScale(CSkinUIElementsHandler& handler, DataModel::Controls::CCurveViewer& viewer,
                     GUIWidgets::CGUIRulerGraphics& graphics, const Attributes& attributes, bool vertical,
                     bool& formatted)
{
    ConnectCurve(handler, viewer, attributes);
    const bool result = handler.ApplyOrientation(viewer, attributes);
    // Handed back apart from the return value, so each scale can decide whether a bad label format
    // makes it fail.
    formatted = ApplyLabelFormat(handler, graphics, attributes);
    graphics.SetColor(attributes.GetColorValue("color", handler.GetCurrentTextColor()));
    // Only the margin of the scale's own direction is read; a plain "margin" has no effect here,
    // unlike in HandleRuler.
    graphics.SetMargin(attributes.GetIntValue(vertical ? "v_margin" : "h_margin", 0));
    graphics.SetCenterLabels(attributes.IsValueEqual(vertical ? "text_v_align" : "text_h_align", "center"));
    Graphics::CSharedFont font(Graphics::CFontManager::GetInstance(), handler.GetCurrentFont());
    graphics.SetFont(font);
    return result;
}

} // namespace

bool CSkinUIElementsHandler::HandleCurveXscale(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* scale = new GUIWidgets::CGUIXCurveRuler();
    bool formatted = true;
    // A statement of its own, so formatted is filled in before the last line reads it.
    const bool result =
        ApplyCurveScale(*this, scale->GetViewer(), scale->GetRulerGraphics(), attributes, false, formatted);
    return PlaceViewer(scale, scale->GetRulerGraphics(), attributes) && result && formatted;
}

bool CSkinUIElementsHandler::HandleCurveYscale(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* scale = new GUIWidgets::CGUIYCurveRuler();
    // The label format's result counts for the x scale only.
    bool formatted = true;
    // Passing true for vertical selects v_margin and text_v_align.
    const bool result =
        ApplyCurveScale(*this, scale->GetViewer(), scale->GetRulerGraphics(), attributes, true, formatted);
    return PlaceViewer(scale, scale->GetRulerGraphics(), attributes) && result;
}

bool CSkinUIElementsHandler::HandleSurfaceColormap2DPLOT(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* map = new GUIWidgets::CGUISurfaceColorMap();
    // Without a surface_id the map is still built and placed, only unconnected.
    ConnectNamed<DataModel::Controls::CSurfaceViewer, DataModel::IConstCaptureSurface>(
        *this, "surface_id", map->GetViewer(), attributes);
    // A surface has three axes, so all of them are configured in one call instead of one call per
    // axis as in the curve map.
    bool result = ApplyXYZViewerConfig(map->GetViewer(), attributes);
    GUIWidgets::CGUISurfaceColorMapDrawer& drawer = map->GetMapDrawer();
    drawer.SetLowColor(attributes.GetColorValue("low_color", kBlack));
    drawer.SetHighColor(attributes.GetColorValue("high_color", kWhite));
    drawer.SetAntiAlias(!attributes.IsFalse("anti_alias"));
    drawer.SetOrientation(ViewerAttributes::ReadVertical(attributes) ? 1 : 0);
    drawer.SetSampleRate(attributes.GetFloatValue("sample_rate", 1.0F));
    // The drawer is also the graphics object that PlaceViewer sizes, so its extra pixels are
    // exposed from the same object.
    result = ExposeExtraPixels(*this, drawer, attributes) && result;
    return PlaceViewer(map, drawer, attributes) && result;
}

bool CSkinUIElementsHandler::HandleXYCurvesGraph(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* viewer = new GUIWidgets::CXYCurvesViewer();
    // Each direction has a curve of its own, found through x_curve_id and y_curve_id.
    ConnectCurve(*this, viewer->GetXCurveViewer(), attributes, "x_");
    ConnectCurve(*this, viewer->GetYCurveViewer(), attributes, "y_");
    // The axis settings use another prefix than the connections: "x_curve." and "y_curve." here,
    // "x_" and "y_" above.
    bool result = ApplyOrientation(viewer->GetXCurveViewer(), attributes, "x_curve.");
    result = ApplyOrientation(viewer->GetYCurveViewer(), attributes, "y_curve.") && result;
    GUIWidgets::CXYCurvesGraphics& graphics = viewer->GetXYGraphics();
    graphics.SetColor(attributes.GetColorValue("color", GetCurrentTextColor()));
    graphics.SetPenStyle(SkinVocabulary::ReadPenStyle(attributes, "pen_style"));
    // Dots or a curve: its own words, not the curve graph's styles.
    graphics.SetGraphStyle(attributes.IsValueEqual("graph_style", "curve") ? GUIWidgets::CXYCurvesGraphics::kCurve
                                                                           : GUIWidgets::CXYCurvesGraphics::kDots);
    graphics.SetAntiAlias(!attributes.IsFalse("anti_alias"));
    graphics.SetAntiAliasMode(ViewerAttributes::ReadAntiAliasMode(attributes));
    graphics.SetLineWidth(attributes.GetDoubleValue("line_width", 1.0) * GetPixelScale());
    // 1024 positions are used unless the element says otherwise. Set before the property is
    // exposed below, which reads it as its starting value.
    graphics.SetPointsCount(attributes.GetIntValue("positions_count", 1024));
    result = ExposeExtraPixels(*this, graphics, attributes) && result;
    result = ExposeAntiAlias(*this, attributes, graphics) && result;
    using Graphics = GUIWidgets::CXYCurvesGraphics;
    // The texts count from 0, so "Dots;Curve" has to keep the order of kDots and kCurve; a further
    // style would need a new text and a higher maximum.
    result = ExposeWritable(*this, attributes, "graph_style", &graphics, &Graphics::GetGraphStyle,
                            &Graphics::SetGraphStyle, DataModel::Objects::kParamInteger, 1, "Dots;Curve",
                            EDescribe::kObject) &&
             result;
    result = ExposeWritable(*this, attributes, "positions_count", &graphics, &Graphics::GetPointsCount,
                            &Graphics::SetPointsCount, DataModel::Objects::kParamInteger, kIntMax, nullptr,
                            EDescribe::kRange) &&
             result;
    return PlaceViewer(viewer, graphics, attributes) && result;
}

// Handles its six parameters through one table, so a connection and its settings share a prefix.
bool CSkinUIElementsHandler::HandleXYZoomSelectPad(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* pad = new GUIWidgets::CGUIXYZoomSelector();
    using Control = DataModel::Controls::CParamControl;
    // The prefix comes before each attribute name: "x_zoom_" with "param_id" reads
    // x_zoom_param_id. The pointers lead into the pad and are used only within this call.
    const std::pair<const char*, Control*> controls[] = {
        {"x_", &pad->GetX()},         {"y_", &pad->GetY()},         {"x_zoom_", &pad->GetXZoom()},
        {"y_zoom_", &pad->GetYZoom()}, {"x_offset_", &pad->GetXOffset()}, {"y_offset_", &pad->GetYOffset()},
    };
    // A control the element does not name stays unconnected, and no link is queued for it.
    for (const auto& [prefix, control] : controls)
        ConnectNamed<Control, DataModel::ICaptureParam>(*this, "param_id", *control, attributes, prefix);
    pad->GetSelectorGraphics().GetRectangle().SetColor(attributes.GetColorValue("color", kWhite));
    pad->GetMouseControl().SetResetModifier(ViewerAttributes::ReadResetModifier(attributes));
    // The settings are applied in a second loop after the connections, to unconnected controls as
    // well; one failure makes the result false without stopping the loop.
    bool result = true;
    for (const auto& [prefix, control] : controls)
        result = ApplyParamControlAttributes(*control, attributes, prefix) && result;
    // The pad is worked with the mouse, so it asks for mouse sensitivity by default; the other
    // viewers leave this argument out.
    return PlaceViewer(pad, pad->GetSelectorGraphics(), attributes, true) && result;
}

} // namespace Orvex::AppEngine
