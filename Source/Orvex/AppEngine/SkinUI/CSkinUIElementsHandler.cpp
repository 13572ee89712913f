/*
 * Turns the elements of a skin into widgets, windows and layout cells while the markup is read.
 * Stacks hold the current level, insertion point, layout cell and text style, and their getters
 * fall back to m_defaults when a stack is empty, which lets a collection item continue where
 * another ended. An element's pushes must be matched by the pops, or later elements land in the
 * wrong parent. Native widgets and windows are not opened on the spot: commands go into the
 * current open list, with the parent and sibling as they were when queued.
 */
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinBindings/CWindowController.h"
#include "Orvex/AppEngine/SkinBindings/ISkinWidgetOpenList.h"
// Application widget tags: the handler owns the registered types.
#include "Orvex/AppEngine/SkinUI/CCustomWidgetType.h"
#include "Orvex/AppEngine/SkinUI/SkinAttributeVocabularies.h"
#include "Orvex/AppEngine/SkinUI/TOpenWidgetCommand.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/DoubleToString.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Graphics/DefaultFont.h"
#include "Orvex/Graphics/IFontDescription.h"
#include "Orvex/GUI/CLightWidgetLayoutCell.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/GUI/CWindow.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IWindow.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Orvex/Layout/CTableLayoutCell.h"
#include "Orvex/Layout/IGroupLayoutCell.h"
#include "Orvex/Layout/ILayoutOptions.h"

#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/Graphics/GUI/OpenGL/CGLLightWidgetAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace Orvex::AppEngine
{

// The default decides which test is asked: a flag that is on needs a clear false to go off, and
// one that is off needs a clear true to go on. Text that neither test recognises therefore keeps
// the default.
static bool ReadFlag(const Containers::IConstNamedAttributes& attributes, const char* name, bool defaultValue)
{
    return defaultValue ? !attributes.IsFalse(name) : attributes.IsTrue(name);
}

GUI::CWidget* CSkinUIElementsHandler::MakeLightWidgetAdapter(GUI::ILightWidget* widget, bool openGL, bool owned)
{
    if (openGL)
        return new GUI::OpenGL::CGLLightWidgetAdapter(widget, owned);
    return new GUI::CLightWidgetAdapter(widget, owned);
}

CSkinUIElementsHandler::CHandlerState::CHandlerState()
    : font(Graphics::GetDefaultFontDescription()), textColor(GUI::GetSystemRGBColor(0))
{
    font.SetWeight(400);
}

CSkinUIElementsHandler::CSkinUIElementsHandler(Core::IMessageLog* log, CSkinParser* parser, ISkinUI& skinUI,
                                               ISkinUI* parentSkinUI)
    : CSkinUIElementsHandlerBase(log, parser, skinUI, parentSkinUI != nullptr ? &parentSkinUI->GetModel() : nullptr),
      m_parser(parser), m_parentSkinUI(parentSkinUI), m_defaults(std::make_unique<CHandlerState>())
{
    ClearBuildState();
}

CSkinUIElementsHandler::~CSkinUIElementsHandler()
{
    ClearBuildState();
}

// Empties the stacks but leaves m_defaults, so the getters answer from the default state
// afterwards. The top-level cells and resolved image files also stay; ResetBuildState drops those.
void CSkinUIElementsHandler::ClearBuildState()
{
    m_layoutCells.clear();
    m_levels.clear();
    m_insertions.clear();
    m_fonts.clear();
    m_escapements.clear();
    m_textColors.clear();
    m_postOpenCommands.clear();
    m_tables.clear();
    m_inlineSvgAttributes.Clear();
    m_popupMenu = nullptr;
    m_refusedPopupMenus = 0;
    m_menuItems.clear();
    m_canvasPlaced.clear();
    m_3DObjects.clear();
    m_last3DObject = nullptr;
    m_3DObjectsPushed.clear();
    m_viewsOpened.clear();
    GetModelFactory().ClearBuildState();
}

void CSkinUIElementsHandler::ResetBuildState()
{
    // Comes before ClearBuildState, which drops the insertion entry pushed here, so the stacks end
    // up empty over fresh defaults.
    SetDefaultState(CHandlerState());
    ClearBuildState();
    m_topLevelCells.clear();
    m_resolvedImageFiles.clear();
}

void CSkinUIElementsHandler::SetDefaultState(const CHandlerState& state)
{
    m_defaults = std::make_unique<CHandlerState>(state);
    // Puts the cell's insertion point back to the recorded position, so new cells follow the place
    // where the state was captured.
    if (m_defaults->layoutCell != nullptr)
        m_defaults->layoutCell->SetInsertAfter(m_defaults->layoutCellPosition);
    // Rows rebuilt later (a collection's count written at run time) go where
    // the record was taken, not after whatever the table gained since.
    if (m_defaults->table != nullptr)
        m_defaults->table->SetInsertAfterRow(m_defaults->tablePosition);
    // This bottom entry belongs to no level. PopWidgetLevel records the last sibling in the entry
    // beneath the popped one, and without this entry a first-level widget would have nowhere to
    // leave that for the next one.
    m_insertions.push_back(m_defaults->insertion);
    m_last3DObject = m_defaults->last3DObject;
}

void CSkinUIElementsHandler::AddPostOpenCommand(Core::TIReturnCommand<bool>* command)
{
    if (command != nullptr)
        m_postOpenCommands.emplace_back(command);
}

// ---- Getters ----

const CSkinUIElementsHandler::CWidgetLevel& CSkinUIElementsHandler::TopLevel() const
{
    // The reference is good only until the next push or pop of a level, so copy what must outlive
    // that.
    return m_levels.empty() ? m_defaults->level : m_levels.back();
}

Layout::IGroupLayoutCell* CSkinUIElementsHandler::GetCurrentLayoutCell() const
{
    // A null on top of the stack is returned as null and does not fall back to the default cell.
    // PushWindow relies on this: cells inside a window start a layout of their own.
    return m_layoutCells.empty() ? m_defaults->layoutCell : m_layoutCells.back();
}

ISkinWidgetOpenList* CSkinUIElementsHandler::GetCurrentWindow()
{
    // The innermost window's list wins, then the list the build started with, then the skin UI's
    // own.
    if (!m_windows.empty())
        return m_windows.back();
    if (m_defaults->openList != nullptr)
        return m_defaults->openList;
    return &GetSkinUI().GetWidgetOpenList();
}

CSkinUIElementsHandler::CInsertionState CSkinUIElementsHandler::GetInsertionState() const
{
    return m_insertions.empty() ? m_defaults->insertion : m_insertions.back();
}

const Graphics::CFontDescription& CSkinUIElementsHandler::GetCurrentFont() const
{
    return m_fonts.empty() ? m_defaults->font : m_fonts.back().font;
}

int CSkinUIElementsHandler::GetCurrentFontSizeMode() const
{
    return m_fonts.empty() ? m_defaults->fontSizeMode : m_fonts.back().sizeMode;
}

double CSkinUIElementsHandler::GetCurrentFontEscapement() const
{
    return m_escapements.empty() ? m_defaults->fontEscapement : m_escapements.back();
}

Core::CRGBColor CSkinUIElementsHandler::GetCurrentTextColor() const
{
    return m_textColors.empty() ? m_defaults->textColor : m_textColors.back();
}

// ---- Scale and text context ----

std::int32_t CSkinUIElementsHandler::ToPixels(double size, double pixelScale)
{
    // Halves round away from zero: 7 at a scale of 1.5 is 10.5 and becomes 11, and -7 becomes -11.
    const double value = std::round(size * pixelScale);
    if (std::isnan(value))
        return 0;
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // Clamped before the cast, because converting a double outside the integer's range is
    // undefined. Infinities end up at the limits too.
    if (value >= kMax)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= kMin)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t CSkinUIElementsHandler::ToMarkup(double pixels, double pixelScale)
{
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(pixelScale > 0.0))
        return 0;
    // The division undoes the scale and ToPixels rounds and clamps: 11 pixels at 1.5 give 7.33, so
    // 7, the size that ToPixels turned into 11.
    return ToPixels(pixels / pixelScale, 1.0);
}

double CSkinUIElementsHandler::GetPixelScale()
{
    const Layout::IGroupLayoutCell* cell = GetCurrentLayoutCell();
    // The element's own factor multiplies that of the enclosing cell: 1.5 inside a cell scaled by
    // 2 gives 3. The skin UI's scale is used only where there is no cell, as top-level cells have
    // it multiplied in already.
    return m_scaling * (cell != nullptr ? cell->GetScaling() : GetSkinUI().GetScale());
}

void CSkinUIElementsHandler::DefinePixelScale(double pixelScale)
{
    if (m_parser == nullptr)
        return;
    // Formatting is skipped while the scale stays the same; an empty text means that none has been
    // formatted yet.
    if (m_definedPixelScaleText.empty() || pixelScale != m_definedPixelScale)
    {
        Core::CCharString text;
        Core::DoubleToString(pixelScale, text, true);
        m_definedPixelScale = pixelScale;
        m_definedPixelScaleText = text.GetString();
    }
    // The variable may have been redefined since: written again only when
    // it no longer reads the same.
    const char* current = m_parser->GetVariable("PIXEL_SCALE_FACTOR");
    if (current == nullptr || m_definedPixelScaleText != current)
        m_parser->SetVariable("PIXEL_SCALE_FACTOR", m_definedPixelScaleText.c_str());
}

// Returns true with scaling untouched when the attribute is absent, and false when it cannot be
// read. A failed element is remembered by the address of its attributes, so asking again fails at
// once without a second evaluation by the parser.
bool CSkinUIElementsHandler::ReadElementScaling(const Containers::IConstNamedAttributes& attributes, double& scaling)
{
    if (m_parser == nullptr || !SkinVocabulary::HasValue(attributes, "scaling"))
        return true;
    if (m_reportedScaling == &attributes)
        return false;
    double value = 1.0;
    if (!m_parser->GetDoubleAttribute(attributes, "scaling", value))
    {
        m_reportedScaling = &attributes;
        return false;
    }
    // A formula such as "1/0" reads as infinity: no usable scale, keep 1.
    scaling = std::isfinite(value) ? value : 1.0;
    return true;
}

void CSkinUIElementsHandler::PushTextContext(const Containers::IConstNamedAttributes& attributes, bool systemDefaults)
{
    m_scaling = 1.0;
    // Forgotten for each new element, since its attributes may sit at the same address as those of
    // an earlier one that failed.
    m_reportedScaling = nullptr;
    double scaling = 1.0;
    if (ReadElementScaling(attributes, scaling))
        m_scaling = scaling;
    // Must follow the assignment of m_scaling, which GetPixelScale multiplies in; otherwise the
    // variable would lack this element's own factor.
    DefinePixelScale(GetPixelScale());

    // Made in place from the current entry, which growing the storage first
    // keeps valid until the copy is taken; nothing below reads the current
    // font.
    if (m_fonts.size() == m_fonts.capacity())
        m_fonts.reserve(std::max<std::size_t>(8, 2 * m_fonts.size()));
    // Each call adds one entry to the font, colour and escapement stacks, even if the element sets
    // none of them, because PopTextStyle takes one from each.
    m_fonts.emplace_back(GetCurrentFont(), GetCurrentFontSizeMode());
    CFontEntry& entry = m_fonts.back();
    if (systemDefaults)
    {
        entry.font.Assign(Graphics::GetDefaultFontDescription());
        entry.font.SetSize(ToFontHeight(entry.font.GetSize() * GetPixelScale()), entry.font.GetSizeMode());
    }
    if (m_scaling != 1.0)
        entry.font.SetSize(ToFontHeight(entry.font.GetSize() * m_scaling), entry.font.GetSizeMode());
    ApplyFontAttributes(entry.font, entry.sizeMode, attributes);

    Core::CRGBColor color = systemDefaults ? GUI::GetSystemRGBColor(0) : GetCurrentTextColor();
    const char* text = attributes.GetAttribute("text_color");
    // Only text that starts with '#' is read as a colour here; other text leaves the inherited or
    // system colour in force.
    if (text != nullptr && text[0] == '#')
        color = attributes.GetColorValue("text_color", color);
    m_textColors.push_back(color);

    m_escapements.push_back(attributes.GetDoubleValue("font_escapement", GetCurrentFontEscapement()));
}

// ---- Pushes and pops ----

void CSkinUIElementsHandler::PushLevel(const CWidgetLevel& level, const CInsertionState& insertion)
{
    // Both stacks grow together so that PopWidgetLevel can take one entry from each. The insertion
    // describes where children of the new level go, not the level itself.
    m_levels.push_back(level);
    m_insertions.push_back(insertion);
}

bool CSkinUIElementsHandler::PushLayoutCell(Layout::IGroupLayoutCell* cell,
                                            const Containers::IConstNamedAttributes& attributes)
{
    Layout::IGroupLayoutCell* current = GetCurrentLayoutCell();
    // A cell counts as first-level when there is no current cell or when the current one is where
    // the build started, as it is for a collection item placed in the enclosing skin's layout.
    const bool rootLevel = current == nullptr || current == m_defaults->layoutCell;
    bool result = true;
    if (cell != nullptr)
    {
        if (current != nullptr)
        {
            // A first-level cell belongs to the skin UI, which releases the
            // document's cells; its parent only arranges it.
            const std::int32_t owned = rootLevel ? 0 : 1;
            Layout::ILayoutOptions* options = current->AddCell(cell, Layout::CLayoutOptions(), owned);
            // Null options mean the parent did not take the cell. That is reported through the
            // result, but the cell is still pushed below.
            result = options != nullptr && ApplyCellAttributes(options, attributes);
        }
        if (rootLevel)
            GetSkinUI().AddLayoutCell(cell);
        if (current == nullptr)
        {
            // With no parent cell to take a scale from, the skin UI's scale is multiplied in here:
            // a cell at 1 in a UI at 2 becomes 2, and GetPixelScale then reads it from the cell.
            cell->SetScaling(cell->GetScaling() * GetSkinUI().GetScale());
            // Arranged once, when the build ends.
            cell->SetLayoutEnabled(false, false);
            m_topLevelCells.push_back(cell);
        }
    }
    // Pushed even when null or when adding failed, so that PopLayoutLevel removes this element's
    // entry and not its parent's.
    m_layoutCells.push_back(cell);
    return result;
}

void CSkinUIElementsHandler::PopTextStyle()
{
    if (!m_fonts.empty())
        m_fonts.pop_back();
    if (!m_escapements.empty())
        m_escapements.pop_back();
    if (!m_textColors.empty())
        m_textColors.pop_back();
}

void CSkinUIElementsHandler::PopLayoutLevel()
{
    // Takes back the text style along with the cell, so an element that ends here must have called
    // PushTextContext as well as PushLayoutCell.
    PopTextStyle();
    if (!m_layoutCells.empty())
        m_layoutCells.pop_back();
}

void CSkinUIElementsHandler::PopWidgetLevel()
{
    if (m_levels.empty())
        return;
    // Copied, because the entry is gone after the pop and its widgets are still needed to update
    // the level below.
    const CWidgetLevel popped = m_levels.back();
    m_levels.pop_back();
    const CInsertionState inner = m_insertions.empty() ? CInsertionState() : m_insertions.back();
    if (!m_insertions.empty())
        m_insertions.pop_back();
    if (m_insertions.empty())
        return;
    const CWidgetLevel& below = TopLevel();
    CInsertionState& outer = m_insertions.back();
    if (popped.nativeParent != nullptr)
    {
        // A level with a native widget of its own leaves that widget as the last sibling. A light
        // widget shares its parent's native widget, so native children opened inside it are
        // siblings outside it too, and the last of them is carried outward.
        if (popped.nativeParent != below.nativeParent)
            outer.lastNativeWidget = popped.nativeParent;
        else if (inner.lastNativeWidget != nullptr)
            outer.lastNativeWidget = inner.lastNativeWidget;
    }
    // Also without a native parent (a windowless host): the next light
    // sibling still goes after this one.
    if (popped.lightContainer != nullptr && popped.lightContainer != below.lightContainer)
        outer.lastLightWidget = popped.lightContainer;
}

// Takes one of two routes. In light mode with a container the widget becomes a light child of it;
// otherwise an adapter gives it a native widget of its own. Either way the layout cell and level
// are pushed even if an attribute fails, so the element's pops still match.
bool CSkinUIElementsHandler::AddLightWidget(GUI::ILightWidget* widget,
                                            const Containers::IConstNamedAttributes& attributes,
                                            bool mouseSensitiveDefault, const Core::C2DSize& naturalSize,
                                            bool autoWidth, bool autoHeight, bool sizeFlag, int owned)
{
    GUI::ILightWidget* container = TopLevel().lightContainer;
    const bool openGL = attributes.IsTrue("opengl");
    const bool wrap = (openGL && !m_defaults->level.insideOpenGL) || attributes.IsTrue("system_widget");
    if (container != nullptr && m_defaults->lightMode && !wrap)
    {
        const bool applied = ApplyOffscreenAttributes(*widget, attributes, mouseSensitiveDefault);
        GUI::CLightWidgetLayoutCell* cell =
            AddLayoutCell(widget, attributes, naturalSize, autoWidth, autoHeight, sizeFlag);
        const bool placed = PushLayoutCell(cell, attributes);
        // Owned by the skin UI when told, else by the caller: never twice.
        container->AddChild(widget, false, GetInsertionState().lastLightWidget);
        if (owned == 1)
            GetSkinUI().AddLightWidget(widget);
        // The native sibling is kept, because the native parent does not change, while the last
        // light sibling is cleared, because the new container has no children yet.
        CInsertionState insertion = GetInsertionState();
        insertion.lastLightWidget = nullptr;
        PushLevel({GetStateWindow(), GetStateNativeParent(), widget, GetStateTooltip(), false}, insertion);
        return applied && cell != nullptr && placed;
    }
    // Here the adapter is told whether it owns the light widget, so the widget is not also
    // registered with the skin UI as in the light route.
    GUI::CWidget* adapter = MakeLightWidgetAdapter(widget, openGL, owned != 0);
    GetSkinUI().AddNativeWidget(adapter);
    const bool applied = ApplyOffscreenType(*adapter, attributes, true);
    // The push stands before the check of applied, so it happens even when an offscreen attribute
    // was refused.
    return PushNativeWidget(adapter, widget, attributes, naturalSize, autoWidth, autoHeight, sizeFlag, true, true) &&
           applied;
}

bool CSkinUIElementsHandler::PushNativeWidget(GUI::CWidget* widget, GUI::ILightWidget* lightContainer,
                                              const Containers::IConstNamedAttributes& attributes,
                                              const Core::C2DSize& naturalSize, bool autoWidth, bool autoHeight,
                                              bool sizeFlag, bool createIfNeeded, bool cellFlag)
{
    GUI::CWidgetLayoutCell* cell = AddLayoutCell(widget, attributes, naturalSize, autoWidth, autoHeight, sizeFlag);
    // Must run before PushLevel, while the top level is still the enclosing one; the cell is tied
    // to the container around the widget, not to the widget's own.
    TieCell(cell, TopLevel().lightContainer, cellFlag);
    const bool placed = PushLayoutCell(cell, attributes);
    // Queued before PushLevel, because the command takes its parent and sibling from the current
    // level. After the push the widget would be named as its own parent.
    if (createIfNeeded && !widget->HasNativeHandle())
        QueueOpenWidget(*widget);
    const bool openGL = attributes.IsTrue("opengl") || m_defaults->level.insideOpenGL;
    // The insertion starts empty, since a new native parent has no children, native or light, to
    // be placed after.
    PushLevel({GetStateWindow(), widget, lightContainer, nullptr, openGL}, CInsertionState());
    return cell != nullptr && placed;
}

// Differs from PushNativeWidget in its level: there is no light container, so children are opened
// directly under the native control.
bool CSkinUIElementsHandler::PushNativeControl(GUI::CWidget* widget,
                                               const Containers::IConstNamedAttributes& attributes,
                                               const Core::C2DSize& naturalSize, bool autoWidth, bool autoHeight,
                                               bool sizeFlag, bool createIfNeeded, bool cellFlag)
{
    GUI::CWidgetLayoutCell* cell = AddLayoutCell(widget, attributes, naturalSize, autoWidth, autoHeight, sizeFlag);
    TieCell(cell, TopLevel().lightContainer, cellFlag);
    const bool placed = PushLayoutCell(cell, attributes);
    // A control that already has a native handle is neither queued for opening nor added to the
    // skin UI here.
    if (createIfNeeded && !widget->HasNativeHandle())
    {
        QueueOpenWidget(*widget);
        GetSkinUI().AddNativeWidget(widget);
    }
    PushLevel({GetStateWindow(), widget, nullptr, nullptr, false}, CInsertionState());
    return cell != nullptr && placed;
}

bool CSkinUIElementsHandler::PushWindow(GUI::CWindow* window, const Containers::IConstNamedAttributes& attributes)
{
    // Queued in the enclosing open list ahead of the controller's open:
    // attaching makes the native window again, which would close the
    // window's own list if it ran from there.
    if (!window->HasNativeHandle())
    {
        QueueOpenWindow(*window);
        GetSkinUI().AddWindow(window);
    }
    const bool applied = ApplyWindowAttributes(*window, attributes);
    // The null cell cuts the window's content off from the layout around the window, so the first
    // cell inside becomes a top-level one.
    PushLayoutCell(nullptr, attributes);
    // With the window alone in the level, QueueWithParent falls through to it and opens the
    // content under the window itself.
    PushLevel({window, nullptr, nullptr, nullptr, false}, CInsertionState());
    return applied;
}

void CSkinUIElementsHandler::TieCell(GUI::CWidgetLayoutCell* cell, GUI::ILightWidget* lightContainer, bool moveWidget)
{
    if (cell == nullptr)
        return;
    cell->SetBuilderContext(lightContainer);
    // The host's own widget (the skin root) is placed by the host, not by
    // the skin's layout.
    cell->SetMoveWidget(moveWidget);
}

// ---- Deferred opens ----

template <typename TMake>
void CSkinUIElementsHandler::QueueWithParent(TMake make)
{
    // Building in item mode queues no opens at all, whatever parent the level has.
    if (m_itemMode)
        return;
    const CWidgetLevel& level = TopLevel();
    Core::TIReturnCommand<bool>* command = nullptr;
    // Tried from the innermost parent outward. A level made for a light widget holds both the
    // container and the native parent around it, and the container has to win. With none of the
    // three, no command is made and nothing is queued.
    if (level.lightContainer != nullptr)
        command = make(*level.lightContainer);
    else if (level.nativeParent != nullptr)
        command = make(*level.nativeParent);
    else if (level.window != nullptr)
        command = make(*level.window);
    if (command != nullptr)
        GetCurrentWindow()->AddCommand(command);
}

void CSkinUIElementsHandler::QueueOpenWidget(GUI::CWidget& widget)
{
    // Read now and stored in the command: by the time the command runs, later elements have moved
    // the insertion state on.
    GUI::IWidget* sibling = GetInsertionState().lastNativeWidget;
    // The generic lambda is instantiated for each kind of parent, so the command keeps the
    // parent's static type.
    QueueWithParent([&](auto& parent) -> Core::TIReturnCommand<bool>* {
        using T = std::remove_reference_t<decltype(parent)>;
        return new TOpenWidgetCommand<T>(widget, parent, sibling);
    });
}

void CSkinUIElementsHandler::QueueOpenWindow(GUI::CWindow& window)
{
    QueueWithParent([&](auto& parent) -> Core::TIReturnCommand<bool>* {
        using T = std::remove_reference_t<decltype(parent)>;
        return new TOpenWindowCommand<T>(window, parent);
    });
}

// ---- Windows ----

unsigned CSkinUIElementsHandler::ReadWindowStyle(const Containers::IConstNamedAttributes& attributes)
{
    struct SFlag
    {
        const char* attribute;
        bool defaultOn;
        unsigned flag;
    };
    // The first five entries are on unless refused and the last three are off unless asked for.
    // The flags are independent bits, so a borderless window keeps its title bar flag unless
    // enable_titlebar is false as well.
    static const SFlag kFlags[] = {
        {"enable_close", true, GUI::CWindow::kClosable},
        {"enable_minimize", true, GUI::CWindow::kMinimizeBox},
        {"enable_maximize", true, GUI::CWindow::kMaximizeBox},
        {"enable_titlebar", true, GUI::CWindow::kOverlapped},
        {"enable_sys_menu", true, GUI::CWindow::kSystemMenu},
        {"enable_resize", false, GUI::CWindow::kResizable},
        {"borderless", false, GUI::CWindow::kNoBorder},
        {"floating", false, GUI::CWindow::kToolWindow},
    };
    unsigned flags = 0;
    for (const SFlag& entry : kFlags)
    {
        if (ReadFlag(attributes, entry.attribute, entry.defaultOn))
            flags |= entry.flag;
    }
    return flags;
}

bool CSkinUIElementsHandler::ApplyWindowAttributes(GUI::IWindow& window,
                                                   const Containers::IConstNamedAttributes& attributes)
{
    CWindowController* controller = MakeWindowController(&window);
    // Tested for presence first, here and for modal and the positions, so that an absent attribute
    // leaves the controller's own setting in place.
    if (attributes.GetAttribute("visible") != nullptr)
        controller->SetVisible(!attributes.IsFalse("visible"));
    if (attributes.GetAttribute("modal") != nullptr)
    {
        const bool modal = attributes.IsTrue("modal");
        // Applies only to a window that already exists natively: its owner is enabled again and
        // the window hidden before the controller is told that it is modal.
        if (modal && window.HasNativeHandle())
        {
            window.SetOwnerDisabled(false);
            window.Show(false);
        }
        controller->SetModal(modal);
    }
    // Kept in a variable and combined at the end, so a failure here does not stop the title, open
    // command and positions from being set.
    bool result = GetModelFactory().SetupEnable(attributes, window);
    double opacity = 1.0;
    if (SkinVocabulary::ReadOpacity(attributes.GetAttribute("opacity"), opacity))
        window.SetOpacity(static_cast<float>(opacity));
    const char* title = attributes.GetAttribute("title");
    if (title != nullptr)
        window.SetTitle(title);
    // Goes into the enclosing list, so it has to come before the push onto m_windows below, which
    // makes the window's own list current. The command holds the controller, so positions set
    // after this line still count when it opens.
    GetCurrentWindow()->AddCommand(new Core::TReturnCommand<CWindowController, bool>(controller, &CWindowController::OnOpen));
    if (attributes.GetAttribute("h_position") != nullptr)
        controller->SetHPosition(attributes.GetDoubleValue("h_position", CWindowController::kNoPosition));
    if (attributes.GetAttribute("v_position") != nullptr)
        controller->SetVPosition(attributes.GetDoubleValue("v_position", CWindowController::kNoPosition));
    if (attributes.IsTrue("reset_position_on_close"))
        controller->SetResetPositionOnClose(true);
    // From here on the opens of the window's content are queued in its own list. In item mode the
    // current list stays as it was.
    if (!m_itemMode)
        m_windows.push_back(&controller->GetOpenList());
    // Called ahead of the check of result, so the properties are exposed even when the enable
    // setup failed.
    return ExposeWindowProperties(*controller, attributes) && result;
}

} // namespace Orvex::AppEngine
