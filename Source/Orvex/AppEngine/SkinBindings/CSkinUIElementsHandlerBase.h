#pragma once

#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinBindings/ISkinUI.h"
#include "Orvex/AppEngine/TConnectByRefCommand.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TIConstValue.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TArgCommandWrapper.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Core/TIConnect.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModelProxies/TCaptureValueSubStructWrapper.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex::DataModel::Controls
{
class CParamViewerConfig;
class IParamViewerConfig;
} // namespace Orvex::DataModel::Controls

namespace Orvex::DataModel::Objects
{
class CParamInfo;
class IConstAction;
class IConstParamInfo;
} // namespace Orvex::DataModel::Objects

namespace Orvex::Graphics
{
class CImageCatalog;
class IFont;
class ISharedBitmap;
} // namespace Orvex::Graphics

namespace Orvex::GUI
{
class IMenu;
class CLightWidgetLayoutCell;
class CWidgetLayoutCell;
class ILightWidget;
class IWidget;
class IWidgetBase;
class IWindow;
} // namespace Orvex::GUI

namespace Orvex::Layout
{
class CBaseGroupLayoutCell;
class CGroupLayoutCell;
class IGroupLayoutCell;
class ILayoutOptions;
} // namespace Orvex::Layout

namespace Orvex::AppEngine
{

class C3DGLScriptObject;
class CModelDragSourceCapture;
class CModelDropTargetCapture;
class CPopupMenuWidget;
class CScriptCanvasGraphics;
class CWindowController;
class ISubSkinSource;
class ISkinWidget;

// What the skin UI's elements handler shares with the element handlers
// while it builds one skin: the model factory that builds the skin's model
// and the skin UI that receives what the build makes. The members here bind
// built controls, cells and properties to the model; the builder services
// they call (group attributes, layout options, images) are the derived
// handler's. GUI thread only; the skin UI and the parent model are not owned
// and outlive the handler.
class CSkinUIElementsHandlerBase
{
public:
    // The command that calls the member of the skin widget with the action.
    using SkinWidgetActionCommand =
        Core::TArgCommandWrapper<Core::TArgCommand<ISkinWidget, const DataModel::Objects::IConstAction*>>;
    using SkinWidgetActionMember = void (ISkinWidget::*)(const DataModel::Objects::IConstAction*);

    // Adds one entry to a menu once the model is built, so that entries come
    // in document order: an action entry for "action_id" ("Action Not Found"
    // and a failed link when no such action exists), a separator, or a text
    // entry with the name; an item with entries of its own becomes a sub-menu
    // titled with its name instead (its action unused). With
    // "checked_param_id" the entry's check mark follows that parameter (on
    // while it is not 0; NaN is off). The menu and popup are not owned and
    // live as long as the model.
    class CMenuItemConnect final : public Core::TIReturnCommand<bool>
    {
    public:
        // Marks the entry while its parameter is not 0; made and owned by the model.
        class CMenuItemCheckListener final : public Core::ICommand, public Core::IDisconnect
        {
        public:
            // Connects itself to the parameter and sets the mark at once.
            CMenuItemCheckListener(const DataModel::IConstCaptureParam* param, GUI::IMenu* menu, int index);
            ~CMenuItemCheckListener() override;
            void Execute() override;
            void Disconnect() override;

        private:
            const DataModel::IConstCaptureParam* m_param;
            GUI::IMenu* m_menu;
            int m_index;
        };

        // The parent item's sub-menu when there is a parent item, else the
        // popup's menu when there is a popup, else the menu. The parent item
        // is queued before this one and lives as long.
        CMenuItemConnect(GUI::IMenu* menu, CPopupMenuWidget* popup, IConstAppObjectsDictionary* dictionary,
                         ISkinModel& owner, CMenuItemConnect* parentItem = nullptr);

        void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
        void SetActionId(const char* id) { m_actionId = id != nullptr ? id : ""; }
        void SetCheckedParamId(const char* id) { m_checkedParamId = id != nullptr ? id : ""; }
        void SetSeparator(bool separator) { m_separator = separator; }
        // An entry was declared inside this item: it becomes a sub-menu.
        void SetHasChildren() { m_hasChildren = true; }
        // The sub-menu made ahead, owned, so that it can be filled before the
        // model is built (a folder listing); Execute adds it in its place.
        void SetSubMenu(GUI::IMenu* subMenu);

        bool Execute() override;

    private:
        GUI::IMenu* TargetMenu() const;

        GUI::IMenu* m_menu;
        CPopupMenuWidget* m_popup;
        IConstAppObjectsDictionary* m_dictionary;
        ISkinModel& m_owner;
        CMenuItemConnect* m_parentItem;
        // Made once by Execute (or given ahead), then owned by the target menu.
        GUI::IMenu* m_subMenu = nullptr;
        // A sub-menu given ahead that no menu has taken yet.
        std::unique_ptr<GUI::IMenu> m_pendingSubMenu;
        std::string m_name;
        std::string m_actionId;
        std::string m_checkedParamId;
        bool m_separator = false;
        bool m_hasChildren = false;
    };

    // MENU_ITEM ("name", "action_id", "checked_param_id") or MENU_SEPARATOR
    // inside the menu, the popup holder or the enclosing item's connect (any
    // may be null): queues its CMenuItemConnect and answers it, for the
    // entries nested in it; inside a holder, marks it as having static
    // items; inside an item, makes that item a sub-menu. Outside any menu,
    // the error "Cannot instantiate a menu item outside of a menu" and null.
    CMenuItemConnect* AddMenuItem(GUI::IMenu* menu, CPopupMenuWidget* popup,
                                  const Containers::IConstNamedAttributes& attributes, bool separator,
                                  CMenuItemConnect* parentItem = nullptr);
    // A POPUP_MENU with an "id", each only when the skin refers to it:
    // "<id>.Popup", an action named with the element's "name" that shows the
    // menu (CPopupMenuWidget::Show), and "<id>.item_selected", the menu's
    // item-chosen event. False when a registration failed. The holder must
    // be owned by the model in use.
    bool ExposePopupMenu(CPopupMenuWidget& popup, const Containers::IConstNamedAttributes& attributes);

    // The text a TOOLTIP or PARAM_TOOLTIP element feeds its tooltip, new and
    // owned by the caller (the tooltip that shows it): for a parameter, a
    // parameter text viewer connected on "param_id"; else a string viewer
    // connected on "string_id" when that attribute is present, else the
    // constant "text". The viewers follow their object from the "Linking
    // objects..." phase and are cut from it when the skin is disconnected,
    // which must happen before the caller deletes them.
    Core::TIConstValue<const char*>* MakeTooltipSource(const Containers::IConstNamedAttributes& attributes,
                                                       bool fromParam);

    // The render command of a CANVAS (namespace "Ov::Graphics") or
    // GL_OBJECT_3D ("OpenGL") element, owned by the model's script engine:
    // the ids of "requires" (';'-separated) become exposed to the scripts,
    // the namespace is
    // required, and "render_script" is compiled as a snippet in which the
    // word "this" stands for the element's "id". Null when nothing was
    // compiled: without a script engine `noEngine` is set and nothing is
    // logged (the element is skipped with its handler's own message); an
    // empty script logs "render_script attribute is empty".
    Core::ICommand* CompileRenderScript(const Containers::IConstNamedAttributes& attributes,
                                        const char* scriptNamespace, bool& noEngine);
    // A CANVAS's graphics over the render command, new and owned by the
    // caller (which wraps it in a light widget): hit everywhere when
    // "mouse_sensitive" is "true" or "1", "script_handles_opacity" likewise,
    // transparent unless "transparent" is "false" or "0", drawn at the pixel
    // scale with the text colour and a copy of the font (may be null).
    static CScriptCanvasGraphics* MakeScriptCanvas(Core::ICommand* render,
                                                   const Containers::IConstNamedAttributes& attributes,
                                                   double pixelScale, const Core::CRGBColor& textColor,
                                                   const Graphics::IFont* font);
    // "<id>.Invalidate" when the skin refers to it: an action (named
    // "Invalidate") that repaints the canvas's widget, or that tells the 3D
    // view to render again while the object is visible. True without an id
    // or reference; false when the registration failed.
    bool ExposeInvalidate(GUI::IWidgetBase& canvasWidget, const Containers::IConstNamedAttributes& attributes);
    bool ExposeInvalidate(C3DGLScriptObject& object, const Containers::IConstNamedAttributes& attributes);

    // The factory builds into the skin UI's model; with a parent model it
    // resolves ids and exposure against the parent's objects.
    CSkinUIElementsHandlerBase(Core::IMessageLog* log, CSkinParser* parser, ISkinUI& skinUI, ISkinModel* parentModel);
    virtual ~CSkinUIElementsHandlerBase();

    CSkinUIElementsHandlerBase(const CSkinUIElementsHandlerBase&) = delete;
    CSkinUIElementsHandlerBase& operator=(const CSkinUIElementsHandlerBase&) = delete;

    CSkinModelFactory& GetModelFactory() { return m_modelFactory; }
    ISkinUI& GetSkinUI() { return m_skinUI; }

    // Queues the connection of the control to the model object (TObject)
    // named by the attribute prefix + name; it runs in the build's "Linking
    // objects..." phase, when every object exists. For "action_id" the older
    // prefix + "action" wins when present. An absent attribute still queues
    // a link, which fails like an unknown id (handlers with optional ids test
    // for them first). The undoing of the connection is registered with the
    // skin UI, which runs it when the skin is disconnected.
    template <typename TControl, typename TObject>
    void ConnectByAttribute(const char* name, TControl& control, const Containers::IConstNamedAttributes& attributes,
                            const char* prefix = nullptr);
    // The viewer configuration's parameter description named by prefix +
    // "param_info_id", connected in the same phase and released the same way.
    void ConnectParamInfo(DataModel::Controls::CParamViewerConfig& config,
                          const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);

    // The cell that places a widget, with the element's layout attributes
    // ("layout_type", "margin", "h_margin", "v_margin", "spacing",
    // "enable_resize"), the group attributes and the layout options; an
    // element with an "id" publishes "<id>.visible" when the skin refers to
    // it. Null on failure (the cell then belongs to the model). The caller
    // places the cell.
    GUI::CLightWidgetLayoutCell* AddLayoutCell(GUI::ILightWidget* widget,
                                               const Containers::IConstNamedAttributes& attributes,
                                               const Core::C2DSize& size, bool autoWidth, bool autoHeight,
                                               bool applySize);
    GUI::CWidgetLayoutCell* AddLayoutCell(GUI::IWidget* widget, const Containers::IConstNamedAttributes& attributes,
                                          const Core::C2DSize& size, bool autoWidth, bool autoHeight, bool applySize);

    // Makes the widget a drag source of the model objects "drag_source_ids"
    // names (with "drag_operations", "drag_applicative_types" and
    // "drag_context") and a drop target of those "drop_target_ids" names
    // (with the "drop_..." and "dropped_file_..." lists), each only when its
    // ids attribute is present: the capture objects belong to the model and
    // are followed by the skin UI, the providers and receivers are installed
    // in the "Linking objects..." phase, and the widget lets go of them when
    // the skin is disconnected. The widget outlives that disconnection.
    // Answers the captures made (null for a role the element has not),
    // owned by the model.
    struct SDragDropCaptures
    {
        CModelDragSourceCapture* source = nullptr;
        CModelDropTargetCapture* target = nullptr;
    };
    SDragDropCaptures SetupDragAndDrop(GUI::IWidgetBase& widget, const Containers::IConstNamedAttributes& attributes);

    // A persistent sub-skin element with an "id": "<id>.persistent_data", a
    // custom property of the model in use that carries which document the
    // sub-skin shows and its model's state, registered whether or not the
    // skin refers to it and saved with the model's state. A restored value
    // loads only a file inside the skin folder or the declared markup (see
    // CSubSkinPersistentWrapper). False when the registration failed; true
    // without an id.
    bool ExposeSubSkinPersistence(ISubSkinSource& subSkin, const Containers::IConstNamedAttributes& attributes,
                                  const char* skinFolder, const char* declaredMarkup);

    // The image named by the attribute-name parts (see LoadImageAttribute)
    // into one slot of the catalog: as an alpha image at full opacity when
    // the loader says it has its own alpha, else as a plain image with its
    // mouse mask. False when no image was loaded: the slot keeps what it
    // had. A slot beyond the catalog changes nothing.
    bool SetImageFromAttributes(Graphics::CImageCatalog& catalog, const Containers::IConstNamedAttributes& attributes,
                                const std::vector<const char*>& nameParts, int index);
    // The same into the catalog of a graphics object with one (GetCatalog).
    template <typename TTarget, typename = decltype(std::declval<TTarget&>().GetCatalog())>
    bool SetImageFromAttributes(TTarget& target, const Containers::IConstNamedAttributes& attributes,
                                const std::vector<const char*>& nameParts, int index)
    {
        return SetImageFromAttributes(target.GetCatalog(), attributes, nameParts, index);
    }

    // The property wrappers as model objects: a new wrapper over the owner's
    // getter (and setter), reporting the event and capture given (null: its
    // own), with a copy of the description. The caller registers it with
    // the model, which then owns it.
    template <typename Owner, typename GetT>
    static DataModel::IConstCaptureParam* MakeValueWrapper(Owner* owner, GetT (Owner::*getter)() const,
                                                           Core::IEventProvider* valueChanged,
                                                           const Core::IConstCapture* capture,
                                                           const DataModel::Objects::CParamInfo& info);
    template <typename Owner, typename GetT, typename SetT>
    static DataModel::ICaptureParam* MakeValueWrapper(Owner* owner, GetT (Owner::*getter)() const,
                                                      void (Owner::*setter)(SetT), Core::IEventProvider* valueChanged,
                                                      Core::ICapture* capture,
                                                      const DataModel::Objects::CParamInfo& info);
    // One member of a two-int structure, read-only ("<id>.h_position").
    template <typename Owner, typename Struct>
    static DataModel::IConstCaptureParam* MakeValueWrapper(Owner* owner, Struct (Owner::*getter)() const,
                                                           std::int32_t (*member)(const Struct&),
                                                           Core::IEventProvider* valueChanged,
                                                           const Core::IConstCapture* capture,
                                                           const DataModel::Objects::CParamInfo& info);

    // The exposure steps. Each makes the properties of an element with an
    // "id" as model objects "<id>.<property>", only those the skin refers
    // to, in a fixed order, each owned by the model, with the element's
    // "<property>.…" attributes applied to its description. A failed set-up
    // or registration ends the step: later properties are not made and the
    // step answers false. Without an id nothing is made and the step
    // succeeds. The owners must outlive the model's objects.
    //
    // A group cell's margins, internal alignment, display switch, scaling,
    // sizes, position and offset, and its "BeginLayoutChange" /
    // "EndLayoutChange" actions (every widget cell, row, column, stack, cell
    // and table).
    bool ExposeLayoutOptions(Layout::CBaseGroupLayoutCell& cell, const Containers::IConstNamedAttributes& attributes);
    // "layout_type", "spacing" and "reflow" of a row, column, stack, cell or
    // widget cell.
    bool ExposeGroupProperties(Layout::CGroupLayoutCell& cell, const Containers::IConstNamedAttributes& attributes);
    // "h_align", "v_align" and "flex": the options a cell has in its parent.
    bool ExposeCellOptions(Layout::ILayoutOptions& options, const Containers::IConstNamedAttributes& attributes);
    // What every widget shows ("<id>.mouse_over", the pointer positions in
    // widget units (divided by pixelScale) and on the screen, "mouse_down",
    // the wheel, double-click and key events with the last key and
    // characters (keys filtered by "handled_keys"), "focus" and "opacity"),
    // in groups; a failed group ends the step.
    bool ExposeWidgetProperties(GUI::IWidgetBase& widget, const Containers::IConstNamedAttributes& attributes,
                                double pixelScale);
    // A controller for the window (null: one that does nothing), owned by
    // the model and cut from the window before the model's objects go.
    CWindowController* MakeWindowController(GUI::IWindow* window);
    // A WINDOW's "focus", "opacity", "visible", "modal", "title",
    // "h_position" and "v_position", all through its controller.
    bool ExposeWindowProperties(CWindowController& controller, const Containers::IConstNamedAttributes& attributes);
    // "window.opacity" and "window.loaded" (fixed ids) of the skin's own
    // window; only for a skin built without a parent model, and
    // "window.opacity" only while the model has no object of that id.
    bool ExposeSkinWindowProperties(ISkinWidget& skinWidget, const Containers::IConstNamedAttributes& attributes);
    // An axis's "positions_count", "reverse" (the factory's), "zoom" and
    // "offset", with the prefix before each property and attribute name;
    // each is tried even when an earlier one failed.
    bool ExposeViewerConfig(DataModel::Controls::IParamViewerConfig& config,
                            const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);

    // A new command, owned by the caller, that calls the member of the skin
    // widget with the action (null allowed: the SKIN handler clears the
    // right-click action this way when the skin is disconnected).
    static SkinWidgetActionCommand* MakeSkinWidgetActionCommand(ISkinWidget& skinWidget, SkinWidgetActionMember member,
                                                                const DataModel::Objects::IConstAction* action);

protected:
    // The builder services of the derived handler: the group attributes and
    // the layout options of a cell; false when a set-up or a registration
    // failed.
    virtual bool ApplyGroupAttributes(Layout::IGroupLayoutCell& cell,
                                      const Containers::IConstNamedAttributes& attributes) = 0;
    virtual bool ApplyLayoutOptions(Layout::IGroupLayoutCell& cell,
                                    const Containers::IConstNamedAttributes& attributes) = 0;

    // The image and mouse mask named by the attribute-name parts, joined,
    // resolved against the document's folder; each new and owned by the
    // caller, null when none. Answers the load status: not 0 when the image
    // carries its own alpha.
    virtual int LoadImageAttribute(const Containers::IConstNamedAttributes& attributes,
                                   const std::vector<const char*>& nameParts, Graphics::ISharedBitmap*& image,
                                   Graphics::ISharedBitmap*& mouseMask) = 0;

    Core::IMessageLog* GetMessageLog() { return m_log; }
    // The model whose objects the bindings resolve and register: the
    // parent's when the handler has one, else the skin's own.
    ISkinModel& GetModelInUse();
    IConstAppObjectsDictionary* GetLookupDictionary();

private:
    // The steps both cell kinds share; TCell has the light or the native
    // cell's visibility members.
    template <typename TCell, typename TWidget>
    TCell* MakeLayoutCell(TWidget* widget, const Containers::IConstNamedAttributes& attributes,
                          const Core::C2DSize& size, bool autoWidth, bool autoHeight, bool applySize,
                          bool (TCell::*isVisible)() const, void (TCell::*setVisible)(bool));
    // The undoing of a connection, run when the skin is disconnected.
    void AddDisconnectCommand(Core::IDisconnect& connection);
    static std::string AttributeName(const char* prefix, const char* name);

    Core::IMessageLog* m_log;
    CSkinParser* m_parser;
    ISkinUI& m_skinUI;
    ISkinModel* m_parentModel;
    CSkinModelFactory m_modelFactory;
};

template <typename TControl, typename TObject>
void CSkinUIElementsHandlerBase::ConnectByAttribute(const char* name, TControl& control,
                                                    const Containers::IConstNamedAttributes& attributes,
                                                    const char* prefix)
{
    std::string attribute = AttributeName(prefix, name);
    if (std::string(name) == "action_id")
    {
        const std::string older = AttributeName(prefix, "action");
        if (attributes.GetAttribute(older.c_str()) != nullptr)
            attribute = older;
    }
    using Connect = Core::TIConnect<TObject>;
    m_modelFactory.AddConnectCommand(
        new TConnectByRefCommand<Connect, TObject>(GetLookupDictionary(), static_cast<Connect*>(&control),
                                                   &Connect::Connect, attributes.GetAttribute(attribute.c_str())));
    AddDisconnectCommand(static_cast<Core::IDisconnect&>(control));
}

template <typename Owner, typename GetT>
DataModel::IConstCaptureParam* CSkinUIElementsHandlerBase::MakeValueWrapper(Owner* owner, GetT (Owner::*getter)() const,
                                                                            Core::IEventProvider* valueChanged,
                                                                            const Core::IConstCapture* capture,
                                                                            const DataModel::Objects::CParamInfo& info)
{
    using Wrapper = DataModel::TConstCaptureValueWrapper<Owner, DataModel::Objects::IConstParamInfo,
                                                         DataModel::Objects::CParamInfo, GetT>;
    auto* wrapper = new Wrapper(owner, getter, valueChanged, capture);
    wrapper->GetEditableInfo() = info;
    return wrapper;
}

template <typename Owner, typename GetT, typename SetT>
DataModel::ICaptureParam* CSkinUIElementsHandlerBase::MakeValueWrapper(Owner* owner, GetT (Owner::*getter)() const,
                                                                       void (Owner::*setter)(SetT),
                                                                       Core::IEventProvider* valueChanged,
                                                                       Core::ICapture* capture,
                                                                       const DataModel::Objects::CParamInfo& info)
{
    using Wrapper = DataModel::TCaptureValueWrapper<Owner, DataModel::Objects::IConstParamInfo,
                                                    DataModel::Objects::CParamInfo, GetT, SetT>;
    auto* wrapper = new Wrapper(owner, getter, setter, valueChanged, capture);
    wrapper->GetEditableInfo() = info;
    return wrapper;
}

template <typename Owner, typename Struct>
DataModel::IConstCaptureParam* CSkinUIElementsHandlerBase::MakeValueWrapper(
    Owner* owner, Struct (Owner::*getter)() const, std::int32_t (*member)(const Struct&),
    Core::IEventProvider* valueChanged, const Core::IConstCapture* capture, const DataModel::Objects::CParamInfo& info)
{
    using Wrapper = DataModel::TConstCaptureValueSubStructWrapper<Owner, DataModel::Objects::IConstParamInfo,
                                                                  DataModel::Objects::CParamInfo, Struct>;
    auto* wrapper = new Wrapper(owner, getter, member, valueChanged, capture);
    wrapper->GetEditableInfo() = info;
    return wrapper;
}

} // namespace Orvex::AppEngine
