#pragma once

#include "Orvex/AppEngine/SkinBindings/CSkinUIElementsHandlerBase.h"
#include "Orvex/AppEngine/SkinUI/SkinAttributeVocabularies.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Graphics/CFontDescription.h"
#include "Orvex/Graphics/IFont.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvex::Graphics
{
class CImageGraphics;
class CSVGSourceGraphics;
class CTextDrawer;
class I2DGraphics;
} // namespace Orvex::Graphics

namespace Orvex::GUI
{
class IResourcesManager;
namespace OpenGL
{
class CGUI3DObjectViewer;
class I3DObject;
} // namespace OpenGL
class CWidgetLayoutCell;
class CWidget;
class CWindow;
class IWindow;
} // namespace Orvex::GUI

namespace Orvex::GUI::Widgets
{
class CTextEditBoxBase;
class CTooltipBase;
} // namespace Orvex::GUI::Widgets

namespace Orvex::Layout
{
class CBaseGroupLayoutCell;
class CTableLayoutCell;
class ITableLayoutRow;
} // namespace Orvex::Layout

namespace Orvex::DataModel::GUIWidgets
{
class CPushableImageWidgetGraphics;
class CPushableWidgetState;
}

namespace Orvex::DataModel::Controls
{
class CParamControl;
class CParamViewer;
class ICurveViewer;
class ISurfaceViewer;
} // namespace Orvex::DataModel::Controls

namespace Orvex::AppEngine
{

class CCustomWidgetType;
class CPopupMenuWidget;
class CWindowController;
class ICustomWidgetFactory;
class ISkinWidget;
class ISubSkinLightWidget;
class ISkinWidgetOpenList;

// Builds the widgets, layout cells and windows of one skin document while
// the parser reads it: the element handlers of both passes, and the state
// that tells each new element where it goes and what it inherits (window,
// native parent, light container, layout cell, insertion points, text
// style). A start handler pushes; the end of the same element pops. Pixel
// sizes are markup sizes times the element's pixel scale, rounded half away
// from zero and saturated to the int range. GUI thread only, inside a load.
class CSkinUIElementsHandler : public CSkinUIElementsHandlerBase
{
public:
    // The last native and light widget made at one widget level: the next
    // sibling is placed after them.
    struct CInsertionState
    {
        GUI::IWidget* lastNativeWidget = nullptr;
        GUI::ILightWidget* lastLightWidget = nullptr;
    };

    // One widget level: where the widgets of the current element go.
    struct CWidgetLevel
    {
        GUI::IWindow* window = nullptr;
        GUI::IWidget* nativeParent = nullptr;
        GUI::ILightWidget* lightContainer = nullptr;
        GUI::Widgets::CTooltipBase* tooltip = nullptr;
        bool insideOpenGL = false;
    };

    // Everything a stack answers while it is empty; also a snapshot of the
    // current state. A fresh record: nothing placed, the default font at
    // weight 400, the system window-text colour, light mode on.
    struct CHandlerState
    {
        CHandlerState();
        CHandlerState(const CHandlerState& other) = default;
        CHandlerState& operator=(const CHandlerState&) = delete;

        Layout::IGroupLayoutCell* layoutCell = nullptr;
        Layout::ILayoutCell* layoutCellPosition = nullptr;
        CWidgetLevel level;
        CInsertionState insertion;
        ISkinWidgetOpenList* openList = nullptr;
        Graphics::CFontDescription font;
        int fontSizeMode = 0;
        double fontEscapement = 0.0;
        Core::CRGBColor textColor;
        bool lightMode = true;
        Layout::CTableLayoutCell* table = nullptr;
        // The table's current row: the next row goes after it.
        Layout::ITableLayoutRow* tablePosition = nullptr;
        // The 3D view or object that receives new 3D objects, and the last
        // one finished in it: the next one is placed after that.
        GUI::OpenGL::I3DObject* object3D = nullptr;
        GUI::OpenGL::I3DObject* last3DObject = nullptr;
    };

    // How an element's end closes what its start opened.
    enum class EEnd
    {
        kNone,      // no end command: the start leaves nothing open
        kNothing,   // an end command that does nothing
        kLayout,    // the layout level
        kWidget,    // the widget level and the layout level
        kWindow,    // the window, its content and their levels
        kTable,     // the table and its layout level
        kTableRow,  // the text style of the row
        kInlineSVG, // builds the recorded drawing
        kMenuItem,  // the menu item
        kPopupMenu, // the current popup menu
        kCanvas,    // the canvas, or only its text style when skipped
        kView3D,    // the view's tree, its widget and layout levels
        k3DObject,  // the 3D object, when its start added one
    };

    // The parent skin UI is the one of the skin this one is nested in, or
    // null for a skin at the top.
    CSkinUIElementsHandler(Core::IMessageLog* log, CSkinParser* parser, ISkinUI& skinUI, ISkinUI* parentSkinUI);
    ~CSkinUIElementsHandler() override;

    // The build pass's handlers: the model factory's first, then the widget
    // elements'.
    void RegisterElementHandlers();
    // The pre-parse pass's handlers, which only note the ids the widgets
    // refer to.
    void RegisterPreParseHandlers();
    // How the end of a widget element tag closes it; kNone also for a tag
    // that is not a widget element.
    static EEnd GetEndKind(const char* tag);

    // Empties the stacks (not the window stack), the post-open commands and
    // the model factory's build state.
    void ClearBuildState();
    // A fresh defaults record, then ClearBuildState.
    void ResetBuildState();
    // The record answers every empty stack from now on; its insertion state
    // is pushed and its insert-after position given back to its cell.
    void SetDefaultState(const CHandlerState& state);
    const CHandlerState& GetDefaultState() const { return *m_defaults; }
    void SetEnableLayoutAtEnd(bool enable) { m_enableLayoutAtEnd = enable; }

    // Owned; run by FinishBuild after the model is built.
    void AddPostOpenCommand(Core::TIReturnCommand<bool>* command);
    // The model build, the display state of the new cells, the post-open
    // commands (all run, the result is their AND) and, unless in item mode,
    // the first layout of every new cell.
    bool FinishBuild();

    // The model root, the main open list closed and pushed (not in item mode).
    bool BeginSkinRoot(const Containers::IConstNamedAttributes& attributes, bool itemMode);
    bool IsItemMode() const { return m_itemMode; }
    // The SKIN start: the host's settings, background, root container and
    // skin-wide objects. The flags tell the end which extra levels the root
    // container pushed.
    bool StartSkin(ISkinWidget& skinWidget, const Containers::IConstNamedAttributes& attributes,
                   bool& rootLayoutPushed, bool& rootWidgetPushed);
    // The SKIN start of the pre-parse pass: PIXEL_SCALE_FACTOR and the
    // model's name.
    bool PreParseSkinStart(const Containers::IConstNamedAttributes& attributes);

    // The scaling of the element whose start runs times the current cell's
    // scaling, else the skin UI's scale.
    double GetPixelScale();
    // The element's scaling, PIXEL_SCALE_FACTOR, and the font, text colour
    // and escapement it and its children inherit.
    void PushTextContext(const Containers::IConstNamedAttributes& attributes, bool systemDefaults);

    // Markup size to device pixels and back, rounded half away from zero,
    // saturated to the int range (NaN gives 0); back to markup gives 0 when
    // the scale is not above 0.
    static std::int32_t ToPixels(double size, double pixelScale);
    static std::int32_t ToMarkup(double pixels, double pixelScale);

    // Getters: the top of each stack, else the defaults record's field.
    Layout::IGroupLayoutCell* GetCurrentLayoutCell() const;
    ISkinWidgetOpenList* GetCurrentWindow();
    GUI::IWindow* GetStateWindow() const { return TopLevel().window; }
    GUI::IWidget* GetStateNativeParent() const { return TopLevel().nativeParent; }
    GUI::ILightWidget* GetStateLightContainer() const { return TopLevel().lightContainer; }
    GUI::Widgets::CTooltipBase* GetStateTooltip() const { return TopLevel().tooltip; }
    CInsertionState GetInsertionState() const;
    const Graphics::CFontDescription& GetCurrentFont() const;
    int GetCurrentFontSizeMode() const;
    double GetCurrentFontEscapement() const;
    Core::CRGBColor GetCurrentTextColor() const;
    // The cells that the build made without a parent cell (window contents).
    const std::vector<Layout::ILayoutCell*>& GetTopLevelCells() const { return m_topLevelCells; }
    std::size_t GetWidgetLevelDepth() const { return m_levels.size(); }
    std::size_t GetLayoutDepth() const { return m_layoutCells.size(); }
    std::size_t GetFontDepth() const { return m_fonts.size(); }
    std::size_t GetWindowDepth() const { return m_windows.size(); }

    // The pushes of the start handlers.
    bool PushLayoutCell(Layout::IGroupLayoutCell* cell, const Containers::IConstNamedAttributes& attributes);
    bool AddLightWidget(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes,
                        bool mouseSensitiveDefault, const Core::C2DSize& naturalSize, bool autoWidth,
                        bool autoHeight, bool sizeFlag, int owned);
    bool PushNativeWidget(GUI::CWidget* widget, GUI::ILightWidget* lightContainer,
                          const Containers::IConstNamedAttributes& attributes, const Core::C2DSize& naturalSize,
                          bool autoWidth, bool autoHeight, bool sizeFlag, bool createIfNeeded, bool cellFlag);
    bool PushNativeControl(GUI::CWidget* widget, const Containers::IConstNamedAttributes& attributes,
                           const Core::C2DSize& naturalSize, bool autoWidth, bool autoHeight, bool sizeFlag,
                           bool createIfNeeded, bool cellFlag);
    bool PushWindow(GUI::CWindow* window, const Containers::IConstNamedAttributes& attributes);
    void PopLayoutLevel();
    void PopWidgetLevel();

    // The style flags of a window made from the element's attributes.
    static unsigned ReadWindowStyle(const Containers::IConstNamedAttributes& attributes);
    bool ApplyWindowAttributes(GUI::IWindow& window, const Containers::IConstNamedAttributes& attributes);
    // Queued in the current open list, not in item mode, nothing without a
    // parent.
    void QueueOpenWidget(GUI::CWidget& widget);
    void QueueOpenWindow(GUI::CWindow& window);

    // Start handlers.
    bool AddGroupCell(const Containers::IConstNamedAttributes& attributes, std::int32_t layoutType);
    bool HandleColumn(const Containers::IConstNamedAttributes& attributes);
    bool HandleRow(const Containers::IConstNamedAttributes& attributes);
    bool HandleCell(const Containers::IConstNamedAttributes& attributes);
    bool HandleLayerStack(const Containers::IConstNamedAttributes& attributes);
    bool HandleWidget(const Containers::IConstNamedAttributes& attributes);
    bool HandleWindow(const Containers::IConstNamedAttributes& attributes);

    // End handlers.
    bool EndNothing() { return true; }
    bool EndLayout();
    bool EndWidget();
    bool EndWindow();

    // Text, tables and images
    //
    // The element's font attributes onto a copy of the inherited font.
    // rememberedMode is the size mode the font was last given, updated to
    // the one chosen here. Heights stay within SkinUILimits::kMaxFontHeight.
    void ApplyFontAttributes(Graphics::CFontDescription& font, int& rememberedMode,
                             const Containers::IConstNamedAttributes& attributes);
    // A font height in pixels, rounded half away from zero, within
    // 0..SkinUILimits::kMaxFontHeight (NaN gives 0).
    static int ToFontHeight(double height);
    // The current font and text colour, and the element's background, case,
    // fitting and text format; true.
    bool ApplyTextAttributes(Graphics::CTextDrawer& drawer, const Containers::IConstNamedAttributes& attributes);
    // The current text colour and font, the element's colours, edges and
    // report on typing, its buffering and common attributes; then the box is
    // placed as a native control of "width" x "height" (100 x 20 unless
    // given). False when an applier or the placement failed.
    bool ApplyTextEditBoxAttributes(GUI::Widgets::CTextEditBoxBase& box, const Containers::IConstNamedAttributes& attributes);
    Layout::CTableLayoutCell* GetCurrentTable() const;
    std::size_t GetTableDepth() const { return m_tables.size(); }
    bool HandleTable(const Containers::IConstNamedAttributes& attributes);
    bool HandleTableRow(const Containers::IConstNamedAttributes& attributes);
    bool HandleSvg(const Containers::IConstNamedAttributes& attributes);
    bool HandleText(const Containers::IConstNamedAttributes& attributes);
    bool HandleImage(const Containers::IConstNamedAttributes& attributes);
    bool HandleLoadFont(const Containers::IConstNamedAttributes& attributes);
    bool EndTable();
    bool EndTableRow();
    bool EndInlineSVG();

    // Pre-parse handlers.
    bool PreParseCommon(const Containers::IConstNamedAttributes& attributes);
    bool PreParseView3D(const Containers::IConstNamedAttributes& attributes);

    // Sub-skins and collections
    //
    // VELUM_WIDGET: the WIDGET start, then a sub-skin widget (made by the
    // registered ISubSkinLightWidgetMaker) whose content goes inside it,
    // loaded from "src" (a file, which wins) or "innerVELUM" once the skin is
    // built, with "<id>.src", ".innerVELUM", ".load_enabled", ".loaded" when
    // referenced and, with "persistent", "<id>.persistent_data" always.
    bool HandleSubSkinWidget(const Containers::IConstNamedAttributes& attributes);
    // VELUM_WINDOW: a window hidden on close whose content is a VELUM_WIDGET
    // built from MakeWindowContentAttributes.
    bool HandleSubSkinWindow(const Containers::IConstNamedAttributes& attributes);
    // The pre-parse of the sub-skin, whose references into this skin join
    // the required ids; false when it failed or nests too deep.
    bool PreParseSubSkinWidget(const Containers::IConstNamedAttributes& attributes);
    bool PreParseSubSkinWindow(const Containers::IConstNamedAttributes& attributes);
    // The CSkinParser::CloneContext flags of a sub-skin: file and folder
    // always, variables, templates and definitions unless the element's
    // "import_variables", "import_templates", "import_defines" is false.
    static int GetSubSkinImportFlags(const Containers::IConstNamedAttributes& attributes);
    // A window's attributes for its content widget: "id" X becomes
    // "X.content", the window's own placement and visibility attributes go,
    // "mouse_sensitive" is "true".
    static Containers::CNamedAttributes MakeWindowContentAttributes(const Containers::IConstNamedAttributes& attributes);
    // COLLECTION and FOREACH ends (their starts are the model factory's): the
    // recorded markup becomes the item factory of the waiting collection,
    // with the state here as where the first item goes. True without
    // recorded markup.
    bool EndSkinCollection();
    bool EndSkinForEach();
    // Where a nested document placed at this point goes (the tooltip and
    // OpenGL flag are left out, the escapement is 0).
    std::unique_ptr<CHandlerState> CaptureState() const;
    // Where the next collection item goes: the defaults record with the
    // insertion state and cell position this build reached.
    std::unique_ptr<CHandlerState> CaptureStateForNextItem() const;
    // The skin UI nested documents belong to: the parent's, else this one.
    ISkinUI& GetOwnerSkinUI() { return m_parentSkinUI != nullptr ? *m_parentSkinUI : GetSkinUI(); }

    // Layout and state attributes
    //
    // The cell applier of a group or table cell: internal alignment,
    // "display", offsets, "scaling", minimum and maximum size, then the
    // cell's model objects. False, with nothing exposed, when "scaling" is
    // neither a number nor a constant formula; false when an exposure failed.
    bool ApplyLayoutCellAttributes(Layout::CBaseGroupLayoutCell& cell,
                                   const Containers::IConstNamedAttributes& attributes);
    // The placement of a cell in its parent: alignment, fixed position,
    // relative size (percentages only), flex, and their model objects. True
    // and nothing done without options.
    bool ApplyCellAttributes(Layout::ILayoutOptions* options, const Containers::IConstNamedAttributes& attributes);
    // What every widget takes: cursor, visibility, focus, mouse sensitivity
    // (mouseSensitiveDefault unless "mouse_sensitive" says otherwise;
    // "drag_source_ids" makes it default on), enabling, opacity, its drag
    // source and drop target, then its input, focus and opacity model
    // objects. The drag image may be null.
    bool ApplyLightWidgetAttributes(GUI::IWidgetBase& widget, const Containers::IConstNamedAttributes& attributes,
                                    bool mouseSensitiveDefault, Graphics::I2DGraphics* dragImage);
    // A light widget's buffering ("buffered", else "anti_flicker") and
    // blend mode, then the common attributes.
    bool ApplyOffscreenAttributes(GUI::ILightWidget& widget, const Containers::IConstNamedAttributes& attributes,
                                  bool mouseSensitiveDefault);
    // A native widget's buffer mode ("offscreen_type", turned off by a false
    // "anti_flicker" or "buffered"), then the common attributes.
    bool ApplyOffscreenType(GUI::CWidget& widget, const Containers::IConstNamedAttributes& attributes,
                            bool mouseSensitiveDefault);
    // The pictures of a pushable image control's states: "image" (normal),
    // then "image_disabled", "image_hover", "image_focus", "image_pushed",
    // each else the file found next to "image" with that suffix, else the
    // normal picture. Then the control takes the size of its largest
    // picture. Always true.
    bool ApplyStateImages(DataModel::GUIWidgets::CPushableImageWidgetGraphics& control,
                          const Containers::IConstNamedAttributes& attributes);
    // A 3D object's "opacity", "visible" and "x_position", "y_position",
    // "z_position", then "<id>.opacity" and "<id>.visible" when referenced
    // (both tried; false when either failed).
    bool Apply3DObjectAttributes(GUI::OpenGL::I3DObject& object, const Containers::IConstNamedAttributes& attributes);
    // The font tooltips start from: the tooltip control's own, read once
    // from a hidden one, else the default font. Kept for the handler's life.
    const Graphics::IFontDescription& GetDefaultTooltipFont();
    // Menus and tooltips
    //
    // POPUP_MENU makes the current popup menu, which MENU_ITEM,
    // MENU_SEPARATOR and FILE_SELECT_MENU fill (items inside a MENU_ITEM
    // fill its sub-menu); the items are made when the model is built.
    bool HandlePopupMenu(const Containers::IConstNamedAttributes& attributes);
    bool HandleMenuItem(const Containers::IConstNamedAttributes& attributes);
    bool HandleMenuSeparator(const Containers::IConstNamedAttributes& attributes);
    // A folder listing: one entry titled "name" inside a menu, else a popup
    // menu of its own. Always true.
    bool HandleFileSelectMenu(const Containers::IConstNamedAttributes& attributes);
    bool EndPopupMenu();
    bool EndMenuItem();
    CPopupMenuWidget* GetCurrentPopupMenu() const { return m_popupMenu; }
    CMenuItemConnect* GetCurrentMenuItem() const { return m_menuItems.empty() ? nullptr : m_menuItems.back(); }
    // The holder the last POPUP_MENU (or FILE_SELECT_MENU outside a menu)
    // made; owned by the model, so valid only while the model keeps it.
    CPopupMenuWidget* GetLastPopupMenu() const { return m_lastPopupMenu; }
    // The tooltip elements give the enclosing widget a text: the first of a
    // widget level makes the level's tooltip, later ones add areas to it.
    bool HandleTooltip(const Containers::IConstNamedAttributes& attributes);
    bool HandleParamTooltip(const Containers::IConstNamedAttributes& attributes);
    // "show_on_click", and the default tooltip font in the current font's
    // size mode with the element's font attributes.
    void ApplyTooltipAttributes(GUI::Widgets::CTooltipBase& tooltip,
                                const Containers::IConstNamedAttributes& attributes);

    // Where cursor files and pictures come from; the process's resources
    // unless set (not owned).
    GUI::IResourcesManager& GetResourcesManager();
    void SetResourcesManager(GUI::IResourcesManager* resources) { m_resources = resources; }

    // Viewer elements
    //
    // An axis's viewer configuration from the attributes after the prefix:
    // positions count (-1 keeps the configuration's own), response curve,
    // reverse, zoom and offset, positions zoom, "scale" ("log" exactly) and
    // "use_parameter_curve" (on unless false); then, for an element with an
    // "id", the referenced "<id>.<prefix>positions_count", "reverse", "zoom"
    // (1 to "max_zoom") and "offset". False when an exposure failed; the
    // settings are applied first.
    bool ApplyViewerConfig(DataModel::Controls::IParamViewerConfig& config,
                           const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    // The x, y and z axes of a surface with prefix + "x_", "y_", "z_"; all
    // three run.
    bool ApplyXYZViewerConfig(DataModel::Controls::ISurfaceViewer& viewer,
                              const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    // Every parameter control: its viewer configuration, "fine_ratio"
    // (default 10), "<id>.<prefix>value", and the control's captures
    // followed by the skin UI.
    bool ApplyParamControlAttributes(DataModel::Controls::CParamControl& control,
                                     const Containers::IConstNamedAttributes& attributes,
                                     const char* prefix = nullptr);
    // A meter's viewer configuration and its read-only "<id>.value".
    bool ApplyMeterAttributes(DataModel::Controls::CParamViewer& meter,
                              const Containers::IConstNamedAttributes& attributes);
    // A curve's axes (prefix + "x_", prefix + "y_"), the unprefixed
    // "orientation" and "<id>.<prefix>orientation".
    bool ApplyOrientation(DataModel::Controls::ICurveViewer& curve, const Containers::IConstNamedAttributes& attributes,
                          const char* prefix = nullptr);
    // "<id>.pushed" ("up;down") over the control's pushed state, when referenced.
    bool ExposePushedState(DataModel::GUIWidgets::CPushableWidgetState& state,
                           const Containers::IConstNamedAttributes& attributes);
    // "<id>.<prefix>value", 0 to 1, over the control's position and capture,
    // when referenced; described by the "value.…" attributes.
    bool ExposeControlValue(DataModel::Controls::CParamControl& control,
                            const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    // "<id>.<property>" when the element has an id and the skin refers to
    // it, else empty; and its registration (the model owns the object).
    std::string WantedPropertyId(const Containers::IConstNamedAttributes& attributes, const std::string& property);
    bool AddPropertyObject(const std::string& id, DataModel::ICaptureParam* param);
    bool AddPropertyObject(const std::string& id, const DataModel::IConstCaptureParam* param);
    // Places a viewer of "width" x "height" (-1: automatic, 0 wide or high):
    // its graphics sized at the pixel scale, not mouse-sensitive unless said.
    bool PlaceViewer(GUI::ILightWidget* viewer, Graphics::I2DGraphics& graphics,
                     const Containers::IConstNamedAttributes& attributes, bool mouseSensitiveDefault = false);
    bool HandleCurveGraph(const Containers::IConstNamedAttributes& attributes);
    bool HandleCurveGrid(const Containers::IConstNamedAttributes& attributes);
    bool HandleCurveOverTimeColorMap(const Containers::IConstNamedAttributes& attributes);
    bool HandleGrid(const Containers::IConstNamedAttributes& attributes);
    bool HandleColorScale(const Containers::IConstNamedAttributes& attributes);
    bool HandleRuler(const Containers::IConstNamedAttributes& attributes);
    bool HandleCurveXscale(const Containers::IConstNamedAttributes& attributes);
    bool HandleCurveYscale(const Containers::IConstNamedAttributes& attributes);
    bool HandleSurfaceColormap2DPLOT(const Containers::IConstNamedAttributes& attributes);
    bool HandleXYCurvesGraph(const Containers::IConstNamedAttributes& attributes);
    bool HandleXYZoomSelectPad(const Containers::IConstNamedAttributes& attributes);

    // Control elements
    //
    // The image named by the attribute-name parts (see LoadImageAttribute),
    // handed to the setter as image, mask (may be null) and whether it
    // carries its own alpha; false, and the setter not called, when none was
    // found. The references are released after the call.
    bool LoadSlotImage(const Containers::IConstNamedAttributes& attributes, const std::vector<const char*>& nameParts,
                       const std::function<void(const Graphics::ISharedBitmap&, const Graphics::ISharedBitmap*, bool)>&
                           setter);
    // The warning of a pad without any axis id: the document's name, then
    // ", not connected to any parameter " and the axes.
    void WarnNotConnected(const char* axes);
    bool HandleImageGroupBox(const Containers::IConstNamedAttributes& attributes);
    bool HandleImageParamKnob(const Containers::IConstNamedAttributes& attributes);
    bool HandleInvisibleParamKnob(const Containers::IConstNamedAttributes& attributes);
    bool HandleImageParamSlider(const Containers::IConstNamedAttributes& attributes);
    bool HandleInvisibleParamSlider(const Containers::IConstNamedAttributes& attributes);
    bool HandleImageParamButton(const Containers::IConstNamedAttributes& attributes);
    bool HandleInvisibleParamButton(const Containers::IConstNamedAttributes& attributes);
    bool HandleImageParamToggleSwitch(const Containers::IConstNamedAttributes& attributes);
    bool HandleInvisibleParamToggleSwitch(const Containers::IConstNamedAttributes& attributes);
    bool HandleImageActionButton(const Containers::IConstNamedAttributes& attributes);
    bool HandleInvisibleActionButton(const Containers::IConstNamedAttributes& attributes);
    bool HandleImageParamMenuButton(const Containers::IConstNamedAttributes& attributes);
    bool HandleInvisibleParamMenuButton(const Containers::IConstNamedAttributes& attributes);
    bool HandleXYZParamClickPad(const Containers::IConstNamedAttributes& attributes);
    bool HandleXYZImageParamJoystick(const Containers::IConstNamedAttributes& attributes);
    bool HandleXYParamPad(const Containers::IConstNamedAttributes& attributes);
    bool HandleXYZParamScratchPad(const Containers::IConstNamedAttributes& attributes);
    bool HandleImageParamMeter(const Containers::IConstNamedAttributes& attributes);
    bool HandleImageParamLinearMeter(const Containers::IConstNamedAttributes& attributes);
    bool HandleParamText(const Containers::IConstNamedAttributes& attributes);
    bool HandleParamTextControl(const Containers::IConstNamedAttributes& attributes);
    bool HandleTextField(const Containers::IConstNamedAttributes& attributes);

protected:
    // The group applier: the cell applier, then "reflow", "flip" and
    // "spacing_flex" on a group cell and its group model objects.
    bool ApplyGroupAttributes(Layout::IGroupLayoutCell& cell,
                              const Containers::IConstNamedAttributes& attributes) override;
    // A cell's options exist once it is placed: PushLayoutCell applies them.
    bool ApplyLayoutOptions(Layout::IGroupLayoutCell& cell,
                            const Containers::IConstNamedAttributes& attributes) override;
    int LoadImageAttribute(const Containers::IConstNamedAttributes& attributes,
                           const std::vector<const char*>& nameParts, Graphics::ISharedBitmap*& image,
                           Graphics::ISharedBitmap*& mouseMask) override;

private:
    struct CFontEntry
    {
        CFontEntry(const Graphics::CFontDescription& font, int sizeMode) : font(font), sizeMode(sizeMode) {}
        Graphics::CFontDescription font;
        int sizeMode = 0;
    };

    // The native host of a light widget that cannot join a light container.
    static GUI::CWidget* MakeLightWidgetAdapter(GUI::ILightWidget* widget, bool openGL, bool owned);
    // A native widget's cell records the light container it was made in;
    // the cell flag says whether arrangements move the widget.
    static void TieCell(GUI::CWidgetLayoutCell* cell, GUI::ILightWidget* lightContainer, bool moveWidget);
    const CWidgetLevel& TopLevel() const;
    void PushLevel(const CWidgetLevel& level, const CInsertionState& insertion);
    void AddReferencedAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                const char* prefix = nullptr);
    void AddReferencedIds(const char* list);
    void DefinePixelScale(double pixelScale);
    // "scaling" by the parser's formula reader; an unreadable one is
    // reported once per element (the text context and the cell applier both
    // read it) and answers false. A value that is not finite reads as 1.
    bool ReadElementScaling(const Containers::IConstNamedAttributes& attributes, double& scaling);
    // The SKIN element's background_image, repeated or stretched as asked,
    // as the skin widget's background; false without a picture. The
    // auto-size flag becomes `repeat`; without it the natural size is the
    // picture's, in markup pixels.
    bool SetBackgroundPicture(ISkinWidget& skinWidget, const Containers::IConstNamedAttributes& attributes,
                              bool& autoSize, Core::C2DSize& natural);
    // The picture named by the attribute into the graphics (with its own
    // alpha or its mouse mask), drawn repeated or stretched as `repeat` and
    // `stretch` ask; false when no picture was loaded.
    bool LoadPictureGraphics(Graphics::CImageGraphics& graphics, const Containers::IConstNamedAttributes& attributes,
                             const char* name);
public:
    // One row of the pre-parse table: the attributes an element refers to.
    struct SPreParseRule;
    // A table row's pre-parse: its attributes, then the common ones.
    bool PreParseByRule(const SPreParseRule& rule, const Containers::IConstNamedAttributes& attributes);

private:
    // Sub-skins and collections
    bool EndRecordedCollection(bool forEach);
    bool ExposeSubSkinObjects(ISubSkinLightWidget& subSkin, const Containers::IConstNamedAttributes& attributes);
    // A new sub-skin widget for the element, configured; null, after an
    // error naming the tag, when none can be made.
    ISubSkinLightWidget* MakeSubSkinWidget(const Containers::IConstNamedAttributes& attributes, const char* tag);
    bool PreParseSubSkin(const Containers::IConstNamedAttributes& attributes, const char* tag);
    bool StartSubSkin(const Containers::IConstNamedAttributes& attributes, const char* tag);
    // The window of WINDOW and VELUM_WINDOW with its levels; false, with the
    // levels the end pops pushed all the same, when it could not be set up.
    bool StartWindowElement(const Containers::IConstNamedAttributes& attributes);

    // The parent of a deferred open: the light container, else the native
    // parent, else the window of the top level.
    template <typename TMake>
    void QueueWithParent(TMake make);

    CSkinParser* m_parser;
    // The files each image attribute resolved to in this build, by the
    // inputs of the resolution (ImageFilesKey): controls that name the same
    // pictures, state after state, look their variants up once.
    std::unordered_map<std::string, SkinVocabulary::SImageFiles> m_resolvedImageFiles;
    ISkinUI* m_parentSkinUI;
    std::unique_ptr<CHandlerState> m_defaults;
    double m_scaling = 1.0;
    bool m_itemMode = false;
    bool m_enableLayoutAtEnd = true;
    std::vector<Layout::IGroupLayoutCell*> m_layoutCells;
    std::vector<CWidgetLevel> m_levels;
    std::vector<CInsertionState> m_insertions;
    std::vector<CFontEntry> m_fonts;
    std::vector<double> m_escapements;
    std::vector<Core::CRGBColor> m_textColors;
    std::vector<ISkinWidgetOpenList*> m_windows;
    std::vector<Layout::ILayoutCell*> m_topLevelCells;
    std::vector<std::unique_ptr<Core::TIReturnCommand<bool>>> m_postOpenCommands;
    GUI::IResourcesManager* m_resources = nullptr;
    std::unique_ptr<Graphics::IFont> m_tooltipFont;
    // The attributes whose unreadable "scaling" was last reported.
    const Containers::IConstNamedAttributes* m_reportedScaling = nullptr;
    // The last pixel scale written to the parser's variable and its text:
    // nearly every element defines the same one again.
    double m_definedPixelScale = 0.0;
    std::string m_definedPixelScaleText;
    // Text, tables and images
    // The font, escapement and text colour pushed by PushTextContext.
    void PopTextStyle();
    // "<id>.innerSVG" when the skin refers to it; false when the model
    // refused it.
    bool ExposeInnerSVG(Graphics::CSVGSourceGraphics& graphics, const char* id);
    std::vector<Layout::CTableLayoutCell*> m_tables;
    // The attributes of the svg element whose content is being recorded.
    Containers::CNamedAttributes m_inlineSvgAttributes;

    // Application widget tags
public:
    // A tag whose elements are widgets the factory makes (an owned factory
    // is deleted with the handler). Registered after the built-in elements,
    // so a tag of a built-in name replaces that element; its end closes a
    // widget. False, the factory deleted when owned, for a missing tag or
    // factory.
    bool AddCustomWidgetType(const char* tag, ICustomWidgetFactory* factory, bool owned);
    // The pre-parse of a custom tag: the common declarations, then the ids a
    // trial widget asks for in Connect are marked as referenced. False when
    // the factory made no widget.
    bool PreParseCustomWidget(CCustomWidgetType& type, const Containers::IConstNamedAttributes& attributes);
    // The build of a custom tag: the widget in a wrapper light widget, its
    // Connect queued for after the model build, its Disconnect given to the
    // model. Without a widget the error names the tag and the element fails,
    // its levels pushed all the same so that its end balances.
    bool HandleCustomWidget(CCustomWidgetType& type, const Containers::IConstNamedAttributes& attributes);

private:
    std::vector<std::unique_ptr<CCustomWidgetType>> m_customWidgetTypes;
    // Menus and tooltips
    // The item goes into the current menu item, else the popup menu; false,
    // with an error, outside both.
    CMenuItemConnect* PlaceMenuItem(const Containers::IConstNamedAttributes& attributes, bool separator);
    // The tooltip over the source (owned), or an area of the level's.
    bool AddTooltip(const Containers::IConstNamedAttributes& attributes, Core::TIConstValue<const char*>* source);
    // Queued in the current open list over the top level's host (owned);
    // nothing in item mode.
    void QueueHostCommand(Core::TIReturnCommand<bool>* command);
    CPopupMenuWidget* m_popupMenu = nullptr;
    CPopupMenuWidget* m_lastPopupMenu = nullptr;
    // Refused POPUP_MENU elements still open: their ends keep the menu.
    int m_refusedPopupMenus = 0;
    std::vector<CMenuItemConnect*> m_menuItems;
public:
    // Canvases and 3D views
    //
    // CANVAS: a light widget drawn by the element's render script. Without
    // a script engine the element is skipped with an error and true; an
    // empty "render_script" fails it.
    bool HandleCanvas(const Containers::IConstNamedAttributes& attributes);
    // Closes what the CANVAS start opened: the text style only for a
    // skipped canvas, else its widget and layout levels too.
    bool EndCanvas();
    // VIEW_3D: an OpenGL view over a new tree of 3D objects, with its
    // viewpoint ("<id>.x_ratio", "<id>.transform.rx", ...) and its driver's
    // texts ("<id>.vendor", ...) exposed when referenced; with
    // "persistent_viewpoint" the translation and rotation are saved with the
    // model state. A view inside a view fails.
    bool HandleView3D(const Containers::IConstNamedAttributes& attributes);
    bool EndView3D();
    // The objects of a view's tree, each added after its previous sibling;
    // outside a view they fail. A GL_OBJECT_3D without a script engine is
    // skipped with an error and true.
    bool HandleColorSurface3D(const Containers::IConstNamedAttributes& attributes);
    bool HandleGrid3D(const Containers::IConstNamedAttributes& attributes);
    bool HandleXYCurves3D(const Containers::IConstNamedAttributes& attributes);
    bool HandleGLObject3D(const Containers::IConstNamedAttributes& attributes);
    // Pops the object its start added, nothing for a skipped one.
    bool End3DObject();
    // The object that receives new 3D objects; null outside a view.
    GUI::OpenGL::I3DObject* GetCurrent3DObject() const;
    std::size_t Get3DObjectDepth() const { return m_3DObjects.size(); }

private:
    // The start of an object element: its end's record, and the check that
    // a view is open (false, with the message, when not).
    bool Begin3DObject();
    // Into the current object after the last finished one, then pushed, with
    // the common 3D object attributes.
    bool Add3DObject(GUI::OpenGL::I3DObject* object, const Containers::IConstNamedAttributes& attributes);
    void Push3DObject(GUI::OpenGL::I3DObject* object);
    void Pop3DObject();
    bool ExposeViewpoint(GUI::OpenGL::CGUI3DObjectViewer& view, const Containers::IConstNamedAttributes& attributes);
    // Run when the skin is disconnected, before the model's script engine
    // (which owns the render commands) goes.
    void DisconnectWithSkin(Core::IDisconnect& connection);

    // Per open CANVAS, whether its start placed the widget.
    std::vector<bool> m_canvasPlaced;
    std::vector<GUI::OpenGL::I3DObject*> m_3DObjects;
    // The object whose element ended last: the next sibling goes after it.
    GUI::OpenGL::I3DObject* m_last3DObject = nullptr;
    // Per open 3D object element, whether its start pushed an object.
    std::vector<bool> m_3DObjectsPushed;
    // Per open VIEW_3D, whether its start made the view.
    std::vector<bool> m_viewsOpened;

public:
    // Native controls
    //
    // SYSTEM_ACTION_BUTTON: a push button running the action "action" (else
    // "action_id"), added to its window's default buttons ("default_button"
    // makes it the default), 75 x 23 unless sized.
    bool HandleSystemActionButton(const Containers::IConstNamedAttributes& attributes);
    // SYSTEM_PARAM_CHECKBOX: a check box of "param_id", push-like with
    // "button_style", 13 device pixels square unless sized.
    bool HandleSystemParamCheckbox(const Containers::IConstNamedAttributes& attributes);
    // SYSTEM_PARAM_DROPDOWN_LIST: the value texts of "param_id" as items,
    // 75 x 23 unless sized.
    bool HandleSystemParamDropdownList(const Containers::IConstNamedAttributes& attributes);
    // TEXT_EDIT_BOX of "string_id" and PARAM_TEXT_EDIT_BOX of the text of
    // "param_id"; both give their control to the skin UI as a capture.
    bool HandleTextEditBox(const Containers::IConstNamedAttributes& attributes);
    bool HandleParamTextEditBox(const Containers::IConstNamedAttributes& attributes);
    // "drag_source_ids" (not empty) and "drop_target_ids" (present): the
    // widget's drag source and drop target, connected once the model is
    // built, with "<id>.drag_enabled", ".dragging", ".drag_operation",
    // ".drop_enabled", ".dropping" and ".drop_operation" when referenced.
    // False when an exposure failed.
    bool ApplyDragDropAttributes(GUI::IWidgetBase& widget, const Containers::IConstNamedAttributes& attributes);

private:
    // The control sized "width" x "height" (markup, the default otherwise)
    // at the pixel scale, placed as a native control opened with its window.
    bool PlaceSystemControl(GUI::CWidget& control, const Containers::IConstNamedAttributes& attributes,
                            const Core::C2DSize& defaultSize);
};

} // namespace Orvex::AppEngine
