/*
 * Turns the attributes of skin elements into objects and links of the skin's model. Objects that
 * exist at once, such as captures, cells and properties, are made directly and mostly handed to
 * the model in use, which is the parent's when there is one. Links that name other objects by id
 * are queued in the model factory as connect commands, because their targets may not be built yet.
 * The matching undo commands go to the skin UI as auxiliary objects. Derived handlers supply the
 * group attributes, layout options and image loading that these steps call.
 */
#include "Orvex/AppEngine/SkinBindings/CSkinUIElementsHandlerBase.h"

#include "Orvex/AppEngine/SkinBindings/CDragSourcesConnect.h"
#include "Orvex/AppEngine/SkinBindings/CDropTargetsConnect.h"
#include "Orvex/AppEngine/SkinBindings/CModelDragSourceCapture.h"
#include "Orvex/AppEngine/SkinBindings/CModelDropTargetCapture.h"
#include "Orvex/AppEngine/SkinBindings/CRecursiveWidgetGraphics.h"
#include "Orvex/AppEngine/SkinBindings/CSubSkinPersistentWrapper.h"
#include "Orvex/AppEngine/SkinBindings/GUIActionFactories.h"
#include "Orvex/AppEngine/SkinBindings/ISkinWidget.h"
#include "Orvex/AppEngine/TConnectCommandBase.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Controls/CParamViewerConfig.h"
#include "Orvex/DataModel/Objects/CCustomPropertyInfo.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/GUI/CLightWidgetLayoutCell.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/IWidgetBase.h"
#include "Orvex/Graphics/CImageCatalog.h"
#include "Orvex/Graphics/ISharedBitmap.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <cstring>
#include <memory>

namespace Orvex::AppEngine
{

namespace
{

// Hands the looked-up description to a viewer configuration. The id names a
// parameter, whose description is taken, or a description of its own.
class CParamInfoConnectCommand
    : public TConnectCommandBase<DataModel::Controls::CParamViewerConfig, DataModel::Objects::IConstParamInfo>
{
public:
    // Keeps the dictionary pointer as well as passing it to the base, because Execute makes a
    // lookup of another type before it falls back to the base's Find.
    CParamInfoConnectCommand(IConstAppObjectsDictionary* dictionary, DataModel::Controls::CParamViewerConfig* config,
                             const char* id)
        : TConnectCommandBase(dictionary, config, id), m_dictionary(dictionary)
    {
    }

    // Tries the id as a parameter first and takes that parameter's description, then as a
    // description in its own right. False leaves the configuration untouched.
    bool Execute() override
    {
        const DataModel::IConstCaptureParam* param =
            m_dictionary != nullptr ? m_dictionary->GetObject<DataModel::IConstCaptureParam>(GetId(), false) : nullptr;
        // Not a parameter: the description lookup reports why it failed.
        const DataModel::Objects::IConstParamInfo* info = param != nullptr ? &param->GetInfo() : Find();
        if (info == nullptr)
            return false;
        Target().SetParamInfo(info);
        return true;
    }

private:
    IConstAppObjectsDictionary* m_dictionary;
};

// The comparison is exact and case-sensitive: "true" and "1" pass, while "True", "yes" and a
// missing attribute count as false.
bool IsTrueText(const char* text)
{
    return text != nullptr && (std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0);
}

// Any text other than "row" and "layer_stack", including a missing attribute, gives the vertical
// layout.
std::int32_t ReadLayoutType(const char* text)
{
    if (text != nullptr && std::strcmp(text, "row") == 0)
        return Layout::kLayoutHorizontal;
    if (text != nullptr && std::strcmp(text, "layer_stack") == 0)
        return Layout::kLayoutStack;
    return Layout::kLayoutVertical;
}

// The element's size on the axes that do not follow the content. A native
// widget's cell otherwise takes its widget's size back at the next layout.
void SetGivenSize(GUI::CLightWidgetLayoutCell& cell, const Core::C2DSize& size)
{
    cell.SetRequestedSize(size);
}

// Overload resolution on the cell type picks between this and the light version, so MakeLayoutCell
// needs no branch for the cell kind.
void SetGivenSize(GUI::CWidgetLayoutCell& cell, const Core::C2DSize& size)
{
    cell.SetKeepRequestedSize(true);
    cell.SetRequestedSize(size);
}

// The flag that lets a cell follow its widget's own size changes.
void SetEnableResize(GUI::CLightWidgetLayoutCell& cell)
{
    cell.SetEnableResize(true);
}

void SetEnableResize(GUI::CWidgetLayoutCell& cell)
{
    cell.SetFollowWidgetSizeExactly(true);
}

} // namespace

CSkinUIElementsHandlerBase::CSkinUIElementsHandlerBase(Core::IMessageLog* log, CSkinParser* parser, ISkinUI& skinUI,
                                                       ISkinModel* parentModel)
    : m_log(log), m_parser(parser), m_skinUI(skinUI), m_parentModel(parentModel),
      m_modelFactory(log, parser, &skinUI.GetModel(), parentModel)
{
    // Every skin can name the GUI actions without the application registering them.
    RegisterGUIActionFactories(m_modelFactory);
}

CSkinUIElementsHandlerBase::~CSkinUIElementsHandlerBase() = default;

ISkinModel& CSkinUIElementsHandlerBase::GetModelInUse()
{
    // Objects are registered and ids resolved in the same model, so a skin with a parent can link
    // to the parent's objects.
    return m_parentModel != nullptr ? *m_parentModel : m_skinUI.GetModel();
}

IConstAppObjectsDictionary* CSkinUIElementsHandlerBase::GetLookupDictionary()
{
    // Null when the dictionary does not offer the lookup interface, so users of the result must
    // allow for that.
    return dynamic_cast<IConstAppObjectsDictionary*>(&GetModelInUse().GetObjectsDictionary());
}

std::string CSkinUIElementsHandlerBase::AttributeName(const char* prefix, const char* name)
{
    // A null prefix counts as empty, since a std::string must not be built from null. The prefix
    // "x_" with "param_info_id" gives "x_param_info_id".
    return std::string(prefix != nullptr ? prefix : "") + name;
}

void CSkinUIElementsHandlerBase::AddDisconnectCommand(Core::IDisconnect& connection)
{
    // The command refers to the connection by pointer, so the connection must still exist when the
    // skin UI runs it.
    m_skinUI.AddAuxiliaryObject(new Core::TCommand<Core::IDisconnect>(&connection, &Core::IDisconnect::Disconnect));
}

namespace
{

// Lets the widget forget a drag source or drop target before the model that
// owns it goes.
template <typename T>
class CRemoveFromWidget final : public Core::ICommand
{
public:
    using Remove = bool (GUI::IWidgetBase::*)(T*);
    // Widget and item are held by reference, so both must still exist when the command runs. The
    // member pointer lets one class serve drag sources and drop targets alike.
    CRemoveFromWidget(GUI::IWidgetBase& widget, T& item, Remove remove)
        : m_widget(widget), m_item(item), m_remove(remove)
    {
    }
    void Execute() override { (m_widget.*m_remove)(&m_item); }

private:
    GUI::IWidgetBase& m_widget;
    T& m_item;
    Remove m_remove;
};

} // namespace

// The two roles are independent: an element may have both, one or neither. In each, the capture is
// made and given to the model first, then the link that fills it is queued, and last the command
// that takes it off the widget is registered.
CSkinUIElementsHandlerBase::SDragDropCaptures CSkinUIElementsHandlerBase::SetupDragAndDrop(
    GUI::IWidgetBase& widget, const Containers::IConstNamedAttributes& attributes)
{
    SDragDropCaptures captures;
    ISkinModel& model = GetModelInUse();
    // Only a missing attribute skips the role; the test is for null, not for an empty list.
    if (const char* ids = attributes.GetAttribute("drag_source_ids"))
    {
        auto* source = new CModelDragSourceCapture();
        captures.source = source;
        // From here the model owns the capture, and the pointer in the returned structure is only
        // borrowed.
        GiveOwnership(model, source);
        // Without the attribute the capture keeps the operations it was constructed with.
        if (const char* operations = attributes.GetAttribute("drag_operations"))
            source->SetAllowedOperations(CModelDragSourceCapture::ParseOperations(operations));
        // The drag shows the widget with what it hosts.
        if (auto* light = dynamic_cast<GUI::ILightWidget*>(&widget))
        {
            // A light widget already has graphics that cover its children, so no adapter is made
            // and nothing new needs an owner.
            source->SetDragGraphics(&light->GetRecursiveGraphics());
        }
        else if (auto* native = dynamic_cast<GUI::IWidget*>(&widget))
        {
            // A native widget has no such graphics object, so an adapter is made. The model owns
            // it because the drag source is given only a pointer. A widget of neither kind gets no
            // drag graphics.
            auto* graphics = new CRecursiveWidgetGraphics(*native);
            GiveOwnership(model, graphics);
            source->SetDragGraphics(graphics);
        }
        m_skinUI.AddChildCapture(*source);
        m_modelFactory.AddConnectCommand(new CDragSourcesConnect(
            ids, attributes.GetAttribute("drag_applicative_types"), attributes.GetAttribute("drag_context"), m_log,
            GetLookupDictionary(), model, *source, widget));
        m_skinUI.AddAuxiliaryObject(new CRemoveFromWidget<GUI::IDragDropSource>(
            widget, *source, &GUI::IWidgetBase::RemoveDragSource));
    }
    if (const char* ids = attributes.GetAttribute("drop_target_ids"))
    {
        auto* target = new CModelDropTargetCapture();
        captures.target = target;
        GiveOwnership(model, target);
        m_skinUI.AddChildCapture(*target);
        // Collects the optional lists beside the ids. The connect command receives them together
        // and applies them when the links are made.
        DropTargetLists lists;
        lists.targetIds = ids;
        lists.fileTypes = attributes.GetAttribute("drop_file_types");
        lists.applicativeTypes = attributes.GetAttribute("drop_applicative_types");
        lists.context = attributes.GetAttribute("drop_context");
        lists.fileNameStringIds = attributes.GetAttribute("dropped_file_name_string_ids");
        lists.filePathStringIds = attributes.GetAttribute("dropped_file_path_string_ids");
        lists.rootPaths = attributes.GetAttribute("dropped_file_root_paths");
        m_modelFactory.AddConnectCommand(
            new CDropTargetsConnect(lists, m_log, GetLookupDictionary(), model, *target, widget));
        m_skinUI.AddAuxiliaryObject(new CRemoveFromWidget<GUI::IDragDropTarget>(
            widget, *target, &GUI::IWidgetBase::RemoveDropTarget));
    }
    return captures;
}

// Wraps the sub-skin in an object with a value getter and setter, publishes that as a custom
// property, and marks the property as persistent.
bool CSkinUIElementsHandlerBase::ExposeSubSkinPersistence(ISubSkinSource& subSkin,
                                                          const Containers::IConstNamedAttributes& attributes,
                                                          const char* skinFolder, const char* declaredMarkup)
{
    const char* id = attributes.GetAttribute("id");
    // Without an id there is no name to publish under, which counts as success and makes nothing.
    if (id == nullptr || id[0] == '\0')
        return true;
    ISkinModel& model = GetModelInUse();
    auto* wrapper = new CSubSkinPersistentWrapper(subSkin, skinFolder, declaredMarkup, m_log);
    // Disconnected from the sub-skin before anything of the model goes.
    model.AddConnection(wrapper, true);
    using Value = const DataModel::Objects::IDynamicPropertyValue&;
    using Property =
        DataModel::TCaptureValueWrapper<CSubSkinPersistentWrapper, DataModel::Objects::IConstCustomPropertyInfo,
                                        DataModel::Objects::CCustomPropertyInfo, Value, Value>;
    // The property reads and writes through the wrapper and borrows its change event and capture,
    // so the wrapper must outlive it.
    auto* property = new Property(wrapper, &CSubSkinPersistentWrapper::GetValue, &CSubSkinPersistentWrapper::SetValue,
                                  &wrapper->GetValueChangedEvent(), &wrapper->GetCapture());
    m_modelFactory.SetupObjectInfo(attributes, property->GetEditableInfo(), nullptr);
    // An element with the id "browser" publishes "browser.persistent_data".
    const std::string name = std::string(id) + ".persistent_data";
    // The third argument is null where MakeLayoutCell passes the object filter, so the property
    // does not depend on a reference in the skin.
    if (!model.AddObject(name.c_str(), static_cast<DataModel::ICaptureCustomProperty*>(property), nullptr, 1))
        return false;
    // Comes after the registration, so a failed one leaves no persistent id without an object.
    m_modelFactory.AddPersistentId(name.c_str());
    return true;
}

// Queues the link and registers its undoing in one go. A missing attribute passes a null id to the
// command instead of skipping the link.
void CSkinUIElementsHandlerBase::ConnectParamInfo(DataModel::Controls::CParamViewerConfig& config,
                                                  const Containers::IConstNamedAttributes& attributes,
                                                  const char* prefix)
{
    const std::string attribute = AttributeName(prefix, "param_info_id");
    m_modelFactory.AddConnectCommand(
        new CParamInfoConnectCommand(GetLookupDictionary(), &config, attributes.GetAttribute(attribute.c_str())));
    AddDisconnectCommand(config);
}

// Builds the cell, applies the attributes common to both kinds and publishes its visibility. The
// getter and setter come in as member pointers because the two cell classes name them differently.
template <typename TCell, typename TWidget>
TCell* CSkinUIElementsHandlerBase::MakeLayoutCell(TWidget* widget, const Containers::IConstNamedAttributes& attributes,
                                                  const Core::C2DSize& size, bool autoWidth, bool autoHeight,
                                                  bool applySize, bool (TCell::*isVisible)() const,
                                                  void (TCell::*setVisible)(bool))
{
    const std::int32_t layoutType = ReadLayoutType(attributes.GetAttribute("layout_type"));
    const int margin = attributes.GetIntValue("margin", 0);
    // The general margin is the default for each axis: "margin" 4 with "v_margin" 10 gives 4
    // horizontally and 10 vertically.
    const int hMargin = attributes.GetIntValue("h_margin", margin);
    const int vMargin = attributes.GetIntValue("v_margin", margin);
    const int spacing = attributes.GetIntValue("spacing", 0);
    auto* cell = new TCell(widget, hMargin, vMargin, spacing, layoutType);
    cell->SetAutoWidth(autoWidth);
    cell->SetAutoHeight(autoHeight);
    // One fixed axis is enough to pass the size on. When both axes follow the content, no size is
    // requested.
    if ((!autoWidth || !autoHeight) && applySize)
        SetGivenSize(*cell, size);
    if (IsTrueText(attributes.GetAttribute("enable_resize")))
        SetEnableResize(*cell);

    bool result = ApplyGroupAttributes(*cell, attributes);
    // The call stands before "&& result" so that the layout options are applied even when the
    // group attributes failed; the failure is still kept.
    result = ApplyLayoutOptions(*cell, attributes) && result;

    const char* id = attributes.GetAttribute("id");
    // Visibility is published only for a cell that was set up without failure and has a non-empty
    // id.
    if (result && id != nullptr && id[0] != '\0')
    {
        const std::string name = std::string(id) + ".visible";
        ISkinModelExposure* exposure = m_modelFactory.GetObjectFilter();
        // No filter means that everything is exposed; otherwise the skin must refer to the name.
        if (exposure == nullptr || exposure->IsExposed(name.c_str()))
        {
            // A boolean parameter over 0..1 whose default is the cell's visibility at this moment,
            // 1 when shown.
            DataModel::Objects::CParamInfo info(DataModel::Objects::kParamBoolean, 0.0, 1.0,
                                                (cell->*isVisible)() ? 1.0 : 0.0);
            info.SetName(name.c_str());
            result = m_modelFactory.SetupSubObjectInfo(info, attributes, "visible") && result;
            // The texts follow the order of the values: 0 is hidden and 1 is shown.
            info.SetValueToText(new DataModel::Objects::CEnumToText("Hide;Show"), true);
            // The wrapper takes a copy of the description, so the name, attributes and texts must
            // be complete before this call.
            DataModel::ICaptureParam* visible = MakeValueWrapper(cell, isVisible, setVisible, nullptr, nullptr, info);
            result = GetModelInUse().AddObject(name.c_str(), visible, exposure, 1) && result;
        }
    }
    if (!result)
    {
        // Whatever the failed steps registered may point to the cell: it
        // lives as long as the model rather than dangling.
        GiveOwnership(GetModelInUse(), cell);
        // The model owns the cell by now, so a caller that gets null has nothing to delete.
        return nullptr;
    }
    // On success the cell has not been handed to the model here; placing it is up to the caller.
    return cell;
}

GUI::CLightWidgetLayoutCell* CSkinUIElementsHandlerBase::AddLayoutCell(
    GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes, const Core::C2DSize& size,
    bool autoWidth, bool autoHeight, bool applySize)
{
    // For a light widget the published property drives the cell's own visibility members.
    return MakeLayoutCell<GUI::CLightWidgetLayoutCell>(widget, attributes, size, autoWidth, autoHeight, applySize,
                                                       &GUI::CLightWidgetLayoutCell::IsVisible,
                                                       &GUI::CLightWidgetLayoutCell::SetVisible);
}

GUI::CWidgetLayoutCell* CSkinUIElementsHandlerBase::AddLayoutCell(GUI::IWidget* widget,
                                                                  const Containers::IConstNamedAttributes& attributes,
                                                                  const Core::C2DSize& size, bool autoWidth,
                                                                  bool autoHeight, bool applySize)
{
    // For a native widget the property goes through the cell's members that show and hide the
    // widget.
    return MakeLayoutCell<GUI::CWidgetLayoutCell>(widget, attributes, size, autoWidth, autoHeight, applySize,
                                                  &GUI::CWidgetLayoutCell::IsWidgetShown,
                                                  &GUI::CWidgetLayoutCell::SetWidgetShown);
}

// Loads an image with its optional mask and stores both in one catalog slot.
bool CSkinUIElementsHandlerBase::SetImageFromAttributes(Graphics::CImageCatalog& catalog,
                                                        const Containers::IConstNamedAttributes& attributes,
                                                        const std::vector<const char*>& nameParts, int index)
{
    Graphics::ISharedBitmap* loadedImage = nullptr;
    Graphics::ISharedBitmap* loadedMask = nullptr;
    const int status = LoadImageAttribute(attributes, nameParts, loadedImage, loadedMask);
    // The catalog keeps its own references; the loader's go here.
    const std::unique_ptr<Graphics::ISharedBitmap> image(loadedImage);
    // Both results are owned before the test below, so a mask that arrives without an image is
    // still freed on the early return.
    const std::unique_ptr<Graphics::ISharedBitmap> mask(loadedMask);
    if (image == nullptr)
        return false;
    // A status other than 0 means the image has its own alpha, and 255 keeps it at full strength.
    // The mask may be null in both branches.
    if (status != 0)
        catalog.SetAlphaImage(index, *image, mask.get(), 255);
    else
        catalog.SetNormalImage(index, *image, mask.get());
    return true;
}

CSkinUIElementsHandlerBase::SkinWidgetActionCommand* CSkinUIElementsHandlerBase::MakeSkinWidgetActionCommand(
    ISkinWidget& skinWidget, SkinWidgetActionMember member, const DataModel::Objects::IConstAction* action)
{
    using Command = Core::TArgCommand<ISkinWidget, const DataModel::Objects::IConstAction*>;
    // Two layers: the inner command knows the widget and the member to call, and the outer one
    // supplies the action, so the result runs without arguments. The widget is held by pointer and
    // must exist when the command runs.
    return new SkinWidgetActionCommand(new Command(&skinWidget, member), action, true);
}

} // namespace Orvex::AppEngine
