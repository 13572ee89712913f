// The 3D view and the objects of its tree: colour surfaces, grids, curves
// and script-drawn objects.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/SkinBindings/C3DGLScriptObject.h"
#include "Orvex/AppEngine/SkinUI/SkinAttributeVocabularies.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Controls/CCurveViewer.h"
#include "Orvex/DataModel/Controls/CParamViewerConfig.h"
#include "Orvex/DataModel/Controls/CSurfaceViewer.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModelProxies/TConstCaptureValueWrapper.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DColorSurface.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DGrid.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DXYZCurves.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/I3DAxisConfiguration.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/I3DCurveSource.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/I3DSurfaceSource.h"
#include "Orvex/Graphics/GUI/OpenGL/C3DCompositeObject.h"
#include "Orvex/Graphics/GUI/OpenGL/C3DObjectBase.h"
#include "Orvex/Graphics/GUI/OpenGL/CGUI3DObjectViewer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

namespace
{

using DataModel::Objects::CParamInfo;
using GUI::OpenGL::COpenGLWidget;
using GUI::OpenGL::COpenGLWidgetBase;

// One writable property of the view's viewpoint.
struct SViewpointProperty
{
    // The same text is the attribute ApplyViewpoint reads and the property name ExposeViewpoint
    // passes to WantedPropertyId, so a renamed row needs the matching change in ApplyViewpoint.
    const char* name;
    float (COpenGLWidget::*get)() const;
    void (COpenGLWidget::*set)(float);
    // May be null, as it is for the three ratios. ExposeViewpoint tests it before calling through
    // it and then passes a null event to MakeValueWrapper.
    Core::IEventProvider& (COpenGLWidget::*changed)();
    // These bounds go into the parameter description. ApplyViewpoint does not clamp the element's
    // values to them.
    double min;
    double max;
    bool range;      // the "<name>.min", ".max" and ".default" attributes apply
    bool transform;  // saved with the model state under persistent_viewpoint
};

// ExposeViewpoint walks these rows in order. The ratio rows have neither event nor transform flag,
// so they get no navigation capture and are not made persistent; the rotations keep their fixed
// -180 to 180 range, while the translations let the element override theirs.
const SViewpointProperty kViewpoint[] = {
    {"x_ratio", &COpenGLWidget::GetScaleX, &COpenGLWidget::SetScaleX, nullptr, 0, 1, false, false},
    {"y_ratio", &COpenGLWidget::GetScaleY, &COpenGLWidget::SetScaleY, nullptr, 0, 1, false, false},
    {"z_ratio", &COpenGLWidget::GetScaleZ, &COpenGLWidget::SetScaleZ, nullptr, 0, 1, false, false},
    {"transform.rx", &COpenGLWidget::GetRotationX, &COpenGLWidget::SetRotationX,
     &COpenGLWidget::GetRotationXChangedEvent, -180, 180, false, true},
    {"transform.ry", &COpenGLWidget::GetRotationY, &COpenGLWidget::SetRotationY,
     &COpenGLWidget::GetRotationYChangedEvent, -180, 180, false, true},
    {"transform.rz", &COpenGLWidget::GetRotationZ, &COpenGLWidget::SetRotationZ,
     &COpenGLWidget::GetRotationZChangedEvent, -180, 180, false, true},
    {"transform.tx", &COpenGLWidget::GetPositionX, &COpenGLWidget::SetPositionX,
     &COpenGLWidget::GetPositionXChangedEvent, -10, 10, true, true},
    {"transform.ty", &COpenGLWidget::GetPositionY, &COpenGLWidget::SetPositionY,
     &COpenGLWidget::GetPositionYChangedEvent, -10, 10, true, true},
    {"transform.tz", &COpenGLWidget::GetPositionZ, &COpenGLWidget::SetPositionZ,
     &COpenGLWidget::GetPositionZChangedEvent, -20, 0, true, true},
};

// The driver's identification texts, read once the view's context exists.
const std::pair<const char*, const char* (COpenGLWidgetBase::*)() const> kDriverTexts[] = {
    {"vendor", &COpenGLWidgetBase::GetVendor},
    {"renderer", &COpenGLWidgetBase::GetRenderer},
    {"version", &COpenGLWidgetBase::GetVersion},
};

namespace Widgets3D = DataModel::GUIWidgets;
using DataModel::Controls::IParamViewerConfig;

// A model axis as a 3D object reads it: positions 0 to 1 over the
// parameter's range, the samples the element asked for.
class CAxisConfiguration final : public Widgets3D::I3DAxisConfiguration
{
public:
    // Keeps a reference and no copy, so the configuration must outlive this adapter. The classes
    // below ensure that by holding both as members.
    explicit CAxisConfiguration(IParamViewerConfig& config) : m_config(config) {}
    int GetSampleCount() const override { return m_config.GetPositionsCount(); }
    // The two interfaces use the name differently: the samples asked for are the configuration's
    // GetPositionsCount, while this method answers with its total count.
    double GetPositionsCount() const override { return m_config.GetTotalPositionsCount(); }
    double GetOriginPosition() const override { return m_config.ValueToPosition(0.0, true); }
    double GetStartPosition() const override { return m_config.GetStartPosition(true); }
    double GetEndPosition() const override { return m_config.GetEndPosition(true); }
    Core::IEventProvider& GetChangedEvent() override { return m_config.GetChangedEvent(); }

private:
    IParamViewerConfig& m_config;
};

// A grid axis: its own configuration over a parameter description.
class CGridAxis final : public Widgets3D::I3DAxisConfiguration
{
public:
    // m_config is declared before m_axis, so it is constructed first and destroyed last, and the
    // reference held by m_axis stays valid for the whole life of the grid axis.
    CGridAxis() : m_axis(m_config) {}
    DataModel::Controls::CParamViewerConfig& GetConfig() { return m_config; }
    int GetSampleCount() const override { return m_axis.GetSampleCount(); }
    double GetPositionsCount() const override { return m_axis.GetPositionsCount(); }
    double GetOriginPosition() const override { return m_axis.GetOriginPosition(); }
    double GetStartPosition() const override { return m_axis.GetStartPosition(); }
    double GetEndPosition() const override { return m_axis.GetEndPosition(); }
    Core::IEventProvider& GetChangedEvent() override { return m_axis.GetChangedEvent(); }

private:
    DataModel::Controls::CParamViewerConfig m_config;
    CAxisConfiguration m_axis;
};

// A model surface through its viewer, which the element connects.
class CSurfaceSource final : public Widgets3D::I3DSurfaceSource
{
public:
    // The initialisers call into m_viewer, which works because members are built in declaration
    // order. Moving m_viewer below the axes would call methods on an object not yet constructed.
    CSurfaceSource()
        : m_x(m_viewer.GetXAxisConfig()), m_y(m_viewer.GetYAxisConfig()), m_z(m_viewer.GetZAxisConfig())
    {
    }
    DataModel::Controls::CSurfaceViewer& GetViewer() { return m_viewer; }
    Widgets3D::I3DAxisConfiguration& GetXConfiguration() override { return m_x; }
    Widgets3D::I3DAxisConfiguration& GetYConfiguration() override { return m_y; }
    Widgets3D::I3DAxisConfiguration& GetZConfiguration() override { return m_z; }
    double GetHeightAt(double x, double y) override { return m_viewer.GetZPosition(x, y, true); }
    Core::IEventProvider& GetChangedEvent() override { return m_viewer.GetChangedEvent(); }

private:
    DataModel::Controls::CSurfaceViewer m_viewer;
    CAxisConfiguration m_x;
    CAxisConfiguration m_y;
    CAxisConfiguration m_z;
};

// A model curve through its viewer, which the element connects.
class CCurveSource final : public Widgets3D::I3DCurveSource
{
public:
    // As in the surface source, m_viewer must stay declared ahead of the axes, whose initialisers
    // ask it for its configurations.
    CCurveSource() : m_x(m_viewer.GetXAxisConfig()), m_y(m_viewer.GetYAxisConfig()) {}
    DataModel::Controls::CCurveViewer& GetViewer() { return m_viewer; }
    Widgets3D::I3DAxisConfiguration& GetXConfiguration() override { return m_x; }
    Widgets3D::I3DAxisConfiguration& GetYConfiguration() override { return m_y; }
    double GetValueAt(double x) override { return m_viewer.GetYPosition(x, true); }
    Core::IEventProvider& GetChangedEvent() override { return m_viewer.GetChangedEvent(); }

private:
    DataModel::Controls::CCurveViewer m_viewer;
    CAxisConfiguration m_x;
    CAxisConfiguration m_y;
};

// Whether the element names a model object in prefix + name: an absent id
// would queue a link that fails the build.
bool Names(const Attributes& attributes, const char* prefix, const char* name)
{
    // The test is for presence alone, so an attribute with an empty value counts as named. With
    // prefix "x_" and name "curve_id" the attribute looked up is "x_curve_id".
    return attributes.GetAttribute((std::string(prefix) + name).c_str()) != nullptr;
}

// A writable integer "<id>.<property>" over the object's getter and
// setter, when referenced. With texts (naming the values from the range's
// low end) only the descriptive "<property>.…" attributes apply, else the
// range overrides too.
template <typename Owner>
bool ExposeInteger(CSkinUIElementsHandler& handler, const Attributes& attributes, const char* property, Owner* owner,
                   int (Owner::*get)() const, void (Owner::*set)(int), std::pair<double, double> range,
                   const char* texts)
{
    const std::string id = handler.WantedPropertyId(attributes, property);
    // An empty id means the property is not wanted, which is no failure, so callers can combine
    // the result without checking first.
    if (id.empty())
        return true;
    // The description starts from the getter's current value, so callers must have applied the
    // element's own setting to the owner before they come here.
    CParamInfo info(DataModel::Objects::kParamInteger, range.first, range.second, (owner->*get)(), id.c_str());
    CSkinModelFactory& factory = handler.GetModelFactory();
    bool described = false;
    if (texts != nullptr)
    {
        // The low end of the range is handed over as the value of the first text. For draw_style,
        // with the range 1 to 2 and "wireframe;solid", 1 reads as wireframe and 2 as solid.
        info.SetValueToText(new DataModel::Objects::CEnumToText(texts, static_cast<std::int32_t>(range.first)), true);
        described = factory.SetupSubObjectInfo(info, attributes, property);
    }
    else
    {
        described = factory.SetupSubParamInfo(info, attributes, property);
    }
    // The property is added even when describing it failed, because described is tested last; the
    // failure still reaches the caller. The two null arguments mean that this value has neither a
    // change event nor a capture.
    return handler.AddPropertyObject(
               id, CSkinUIElementsHandler::MakeValueWrapper(owner, get, set, nullptr, nullptr, info)) &&
           described;
}

// The initial viewpoint from the element: ratios, then translation and
// rotation, each also the value the view resets to.
void ApplyViewpoint(COpenGLWidget& view, const Attributes& attributes)
{
    // The ratios have no reset value here, unlike the translations and rotations below; without
    // attributes they are 1, the top of their range in kViewpoint.
    view.SetScaleX(static_cast<float>(attributes.GetDoubleValue("x_ratio", 1.0)));
    view.SetScaleY(static_cast<float>(attributes.GetDoubleValue("y_ratio", 1.0)));
    view.SetScaleZ(static_cast<float>(attributes.GetDoubleValue("z_ratio", 1.0)));
    const float tx = static_cast<float>(attributes.GetDoubleValue("transform.tx", 0.0));
    const float ty = static_cast<float>(attributes.GetDoubleValue("transform.ty", 0.0));
    // Without the attribute the view starts at -2 along z, which lies inside the -20 to 0 range
    // given in kViewpoint.
    const float tz = static_cast<float>(attributes.GetDoubleValue("transform.tz", -2.0));
    const float rx = static_cast<float>(attributes.GetDoubleValue("transform.rx", 0.0));
    const float ry = static_cast<float>(attributes.GetDoubleValue("transform.ry", 0.0));
    const float rz = static_cast<float>(attributes.GetDoubleValue("transform.rz", 0.0));
    // Each number is read once and used for both the reset value and the current one, so the two
    // cannot start out different.
    view.SetDefaultPositionX(tx);
    view.SetDefaultPositionY(ty);
    view.SetDefaultPositionZ(tz);
    view.SetDefaultRotationX(rx);
    view.SetDefaultRotationY(ry);
    view.SetDefaultRotationZ(rz);
    view.SetPositionX(tx);
    view.SetPositionY(ty);
    view.SetPositionZ(tz);
    view.SetRotationX(rx);
    view.SetRotationY(ry);
    view.SetRotationZ(rz);
}

} // namespace

namespace
{

// Takes a 3D object out of its parent when run and deletes it with itself.
class CReleased3DObject final : public Core::ICommand
{
public:
    // Both references must stay valid until the command has run; after a successful release the
    // object belongs to this command.
    CReleased3DObject(GUI::OpenGL::C3DObjectBase& parent, GUI::OpenGL::I3DObject& object)
        : m_parent(parent), m_object(object)
    {
    }
    ~CReleased3DObject() override
    {
        // If the release never ran or failed, the object may still be a child of the parent, and
        // deleting it here would leave the tree with a dangling pointer.
        if (m_released)
            delete &m_object;
    }
    CReleased3DObject(const CReleased3DObject&) = delete;
    CReleased3DObject& operator=(const CReleased3DObject&) = delete;

    void Execute() override
    {
        // A second run after a successful release does nothing. After a failed one the flag is
        // still false, so another run tries again.
        if (!m_released)
            m_released = m_parent.ReleaseChild(&m_object);
    }

private:
    GUI::OpenGL::C3DObjectBase& m_parent;
    GUI::OpenGL::I3DObject& m_object;
    bool m_released = false;
};

} // namespace

GUI::OpenGL::I3DObject* CSkinUIElementsHandler::GetCurrent3DObject() const
{
    // With nothing pushed by this handler the answer is the object supplied by m_defaults, which
    // may be null. Null is what the callers take to mean "not inside a 3D view".
    return m_3DObjects.empty() ? m_defaults->object3D : m_3DObjects.back();
}

void CSkinUIElementsHandler::Push3DObject(GUI::OpenGL::I3DObject* object)
{
    m_3DObjects.push_back(object);
    // The pushed object becomes the parent and has no finished child yet, so a sibling remembered
    // from the outer level must not steer where its first child goes.
    m_last3DObject = nullptr;
}

void CSkinUIElementsHandler::Pop3DObject()
{
    // The object from m_defaults is not on the stack, so an extra pop cannot remove it and leaves
    // the remembered sibling as it was.
    if (m_3DObjects.empty())
        return;
    // The object just closed becomes the previous sibling at the outer level, and Add3DObject
    // places the next one after it.
    m_last3DObject = m_3DObjects.back();
    m_3DObjects.pop_back();
}

bool CSkinUIElementsHandler::ExposeViewpoint(GUI::OpenGL::CGUI3DObjectViewer& view, const Attributes& attributes)
{
    const bool persistent = attributes.IsTrue("persistent_viewpoint");
    const char* id = attributes.GetAttribute("id");
    // Without a non-empty id the view's navigation capture is not joined to the skin's.
    const bool named = id != nullptr && id[0] != '\0';
    bool result = true;
    bool captureGiven = false;
    for (const SViewpointProperty& property : kViewpoint)
    {
        // The view's gestures join the skin's capture, as a control's drags do.
        if (named && property.transform && !captureGiven)
        {
            // This happens once, at the first transform row, although those rows share one
            // capture. It comes before the test for a wanted property, so a named view joins even
            // when none of its properties is referenced.
            GetSkinUI().AddChildCapture(view.GetNavigationCapture());
            captureGiven = true;
        }
        const std::string fullId = WantedPropertyId(attributes, property.name);
        if (fullId.empty())
            continue;
        // Viewing the object as COpenGLWidget matches the class of the table's member pointers, so
        // MakeValueWrapper gets an owner and accessors of one type.
        COpenGLWidget& owner = view;
        CParamInfo info(DataModel::Objects::kParamReal, property.min, property.max,
                        static_cast<double>((owner.*property.get)()), fullId.c_str());
        CSkinModelFactory& factory = GetModelFactory();
        const bool described = property.range ? factory.SetupSubParamInfo(info, attributes, property.name)
                                              : factory.SetupSubObjectInfo(info, attributes, property.name);
        Core::IEventProvider* changed = property.changed != nullptr ? &(owner.*property.changed)() : nullptr;
        Core::ICapture* capture = property.transform ? &view.GetNavigationCapture() : nullptr;
        DataModel::ICaptureParam* param =
            MakeValueWrapper(&owner, property.get, property.set, changed, capture, info);
        // The add stands first in the condition, so it runs whatever happened before: one failing
        // property makes the result false but does not keep the later ones out of the model.
        result = AddPropertyObject(fullId, param) && described && result;
        // Reached just for referenced properties, since the others left the loop above. The object
        // is made persistent under the id it was added with a moment ago.
        if (persistent && property.transform)
            result = GetModelInUse().AddPersistentObject(fullId.c_str(), nullptr, false) && result;
    }
    for (const auto& [name, getter] : kDriverTexts)
    {
        const std::string fullId = WantedPropertyId(attributes, name);
        if (fullId.empty())
            continue;
        using Text = DataModel::TConstCaptureValueWrapper<COpenGLWidgetBase, DataModel::Objects::IConstStringInfo,
                                                          DataModel::Objects::CStringInfo, const char*>;
        auto* text = new Text(&view, getter);
        // The wrapper is built without a description, so its name has to be set before the model
        // receives it.
        text->GetEditableInfo().SetName(fullId.c_str());
        // The text is registered through the constant string interface, so it offers no setter as
        // the viewpoint properties do.
        result = GetModelInUse().AddObject(fullId.c_str(), static_cast<const DataModel::IConstCaptureString*>(text),
                                           GetModelFactory().GetObjectFilter(), 1) &&
                 result;
    }
    return result;
}

bool CSkinUIElementsHandler::HandleView3D(const Attributes& attributes)
{
    // The text context and the false entry are pushed before any check, because EndView3D takes
    // both back for a refused view too.
    PushTextContext(attributes, false);
    m_viewsOpened.push_back(false);
    // The test also covers an object supplied by m_defaults, so a view is refused inside an
    // enclosing build's 3D tree as well as inside one of this handler's own.
    if (GetCurrent3DObject() != nullptr)
    {
        if (GetMessageLog() != nullptr)
            GetMessageLog()->LogMessage(Core::IMessageLog::kError, "Cannot instantiate a 3D viewer within another",
                                        0);
        return false;
    }
    auto* root = new GUI::OpenGL::C3DCompositeObject();
    // From here on the root is the current object, so the elements nested in the view become its
    // children.
    Push3DObject(root);
    // Set once the root is on the stack, so that EndView3D pops a 3D object and closes a widget
    // for an opened view alone.
    m_viewsOpened.back() = true;
    auto* view = new GUI::OpenGL::CGUI3DObjectViewer(root);
    // Must precede ExposeViewpoint, which takes the parameters' initial values from the view's
    // getters.
    ApplyViewpoint(*view, attributes);

    // -1 stands for "not given" and is passed on as a flag. No width gives size 0 with the flag
    // true, 300 gives 300 with false, and -5 gives 0 with false.
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    const double pixelScale = GetPixelScale();
    const Core::C2DSize natural(std::max(width, 0), std::max(height, 0));
    // The view itself takes the scaled size, while PushNativeControl below receives the unscaled
    // one.
    view->SetSize(Core::C2DSize(ToPixels(natural.width, pixelScale), ToPixels(natural.height, pixelScale)));

    bool result = ExposeViewpoint(*view, attributes);
    result = ApplyOffscreenType(*view, attributes, true) && result;
    // Called first in the condition, so the view is pushed even if a property failed. EndView3D
    // relies on that when it ends the widget.
    return PushNativeControl(view, attributes, natural, width == -1, height == -1, true, true, true) && result;
}

bool CSkinUIElementsHandler::EndView3D()
{
    // The flag is read before its entry is popped; it alone tells an opened view from a refused
    // one.
    const bool opened = !m_viewsOpened.empty() && m_viewsOpened.back();
    if (!m_viewsOpened.empty())
        m_viewsOpened.pop_back();
    if (!opened)
    {
        // A refused view opened only its text style.
        PopTextStyle();
        return true;
    }
    // Popping the root records it as the last finished object, which is why that pointer is
    // cleared right after.
    Pop3DObject();
    // A new view starts a tree of its own.
    m_last3DObject = nullptr;
    return EndWidget();
}

bool CSkinUIElementsHandler::Begin3DObject()
{
    // Pushed before the check so that End3DObject finds an entry for a refused object too. It
    // stays false until Add3DObject has really put an object on the stack.
    m_3DObjectsPushed.push_back(false);
    if (GetCurrent3DObject() != nullptr)
        return true;
    if (GetMessageLog() != nullptr)
        GetMessageLog()->LogMessage(Core::IMessageLog::kError, "Cannot create 3D Object outside of a 3D Viewer", 0);
    return false;
}

bool CSkinUIElementsHandler::Add3DObject(GUI::OpenGL::I3DObject* object, const Attributes& attributes)
{
    // Begin3DObject must have succeeded first, because the parent is used below without a null
    // test.
    GUI::OpenGL::I3DObject* parent = GetCurrent3DObject();
    GUI::OpenGL::I3DObject* before = nullptr;
    // After the previous sibling: before the child that follows it, or
    // first when the parent has no finished child yet.
    if (auto* base = dynamic_cast<GUI::OpenGL::C3DObjectBase*>(parent))
    {
        // With children A, B, C and A finished last, the search stops at 0, the step past it gives
        // 1, and the new object goes before B. If C was last, or the sibling is no longer a child,
        // the index is not below the count and there is no child to go before.
        std::size_t index = 0;
        if (m_last3DObject != nullptr)
        {
            while (index < base->GetChildCount() && base->GetChild(index) != m_last3DObject)
                ++index;
            ++index;
        }
        before = index < base->GetChildCount() ? base->GetChild(index) : nullptr;
    }
    parent->AddChild(object, before);
    // An object added to an enclosing build's tree (a collection item's) goes
    // with this skin: out of the tree when it is disconnected, deleted after
    // every disconnection of this skin ran.
    if (parent == m_defaults->object3D)
    {
        // Only an object placed directly under the enclosing tree needs this command. Those nested
        // inside it have another parent and are not registered separately.
        if (auto* base = dynamic_cast<GUI::OpenGL::C3DObjectBase*>(parent))
            GetSkinUI().AddAuxiliaryObject(new CReleased3DObject(*base, *object));
    }
    // Pushing clears m_last3DObject, so it must come after the position among the siblings has
    // been worked out.
    Push3DObject(object);
    if (!m_3DObjectsPushed.empty())
        m_3DObjectsPushed.back() = true;
    // The attributes come last, so a failure here still leaves the object in the tree and on the
    // stack, where End3DObject pops it.
    return Apply3DObjectAttributes(*object, attributes);
}

bool CSkinUIElementsHandler::End3DObject()
{
    const bool pushed = !m_3DObjectsPushed.empty() && m_3DObjectsPushed.back();
    if (!m_3DObjectsPushed.empty())
        m_3DObjectsPushed.pop_back();
    // When nothing was pushed the stack is left alone. A pop would take away the surrounding
    // parent, and the elements that follow would land one level too high.
    if (pushed)
        Pop3DObject();
    return true;
}

void CSkinUIElementsHandler::DisconnectWithSkin(Core::IDisconnect& connection)
{
    // The connection is passed by address, so it must still exist when the skin runs its auxiliary
    // commands.
    GetSkinUI().AddAuxiliaryObject(new Core::TCommand<Core::IDisconnect>(&connection, &Core::IDisconnect::Disconnect));
}

bool CSkinUIElementsHandler::HandleColorSurface3D(const Attributes& attributes)
{
    if (!Begin3DObject())
        return false;
    auto source = std::make_unique<CSurfaceSource>();
    // Taken before the source is moved into the surface. Moving the pointer does not move the
    // object, so the reference stays good for the connections below.
    CSurfaceSource& surfaceSource = *source;
    auto* surface = new Widgets3D::C3DColorSurface(std::move(source));
    // The surface enters the tree before anything is connected, so a later failure only changes
    // the result and the surface keeps its place.
    bool result = Add3DObject(surface, attributes);
    if (Names(attributes, "", "surface_id"))
        ConnectByAttribute<DataModel::Controls::CSurfaceViewer, DataModel::IConstCaptureSurface>(
            "surface_id", surfaceSource.GetViewer(), attributes);
    result = ApplyXYZViewerConfig(surfaceSource.GetViewer(), attributes) && result;
    // Without attributes the colours run from black at the low end to white at the high end.
    const Core::CRGBColor low = attributes.GetColorValue("low_color", Core::CRGBColor{0, 0, 0});
    const Core::CRGBColor high = attributes.GetColorValue("high_color", Core::CRGBColor{255, 255, 255});
    surface->SetLowColor({low.red, low.green, low.blue});
    surface->SetHighColor({high.red, high.green, high.blue});
    // Must come before ExposeInteger, which takes the current style as the parameter's initial
    // value.
    surface->SetDrawStyle(SkinVocabulary::ReadDrawStyle(attributes, nullptr));

    // The points style has no text: the parameter runs from wireframe.
    result = ExposeInteger(*this, attributes, "draw_style", surface, &Widgets3D::C3DColorSurface::GetDrawStyle,
                           &Widgets3D::C3DColorSurface::SetDrawStyle, {1, 2}, "wireframe;solid") &&
             result;
    return result;
}

bool CSkinUIElementsHandler::HandleGrid3D(const Attributes& attributes)
{
    if (!Begin3DObject())
        return false;
    auto* grid = new Widgets3D::C3DGrid();
    bool result = Add3DObject(grid, attributes);
    // The order fixes the axis numbers given to SetAxis: 0 is x, 1 is y and 2 is z. The same
    // prefix selects that axis's attributes, such as "x_param_info_id".
    const char* prefixes[] = {"x_", "y_", "z_"};
    for (int axis = 0; axis < 3; ++axis)
    {
        auto configuration = std::make_unique<CGridAxis>();
        // The reference is taken while the axis is still held here. It stays usable after the grid
        // receives the pointer, because the axis object itself does not move.
        DataModel::Controls::CParamViewerConfig& config = configuration->GetConfig();
        grid->SetAxis(axis, std::move(configuration));
        result = ApplyViewerConfig(config, attributes, prefixes[axis]) && result;
        if (Names(attributes, prefixes[axis], "param_info_id"))
            ConnectParamInfo(config, attributes, prefixes[axis]);
    }
    return result;
}

bool CSkinUIElementsHandler::HandleXYCurves3D(const Attributes& attributes)
{
    if (!Begin3DObject())
        return false;
    auto x = std::make_unique<CCurveSource>();
    auto y = std::make_unique<CCurveSource>();
    // The viewers are reached before both sources are moved away; afterwards the local pointers
    // are empty.
    DataModel::Controls::CCurveViewer& xViewer = x->GetViewer();
    DataModel::Controls::CCurveViewer& yViewer = y->GetViewer();
    auto* curves = new Widgets3D::C3DXYZCurves(std::move(x), std::move(y));
    bool result = Add3DObject(curves, attributes);
    for (const auto& [prefix, viewer] : {std::pair<const char*, DataModel::Controls::CCurveViewer*>{"x_", &xViewer},
                                         std::pair<const char*, DataModel::Controls::CCurveViewer*>{"y_", &yViewer}})
    {
        // The prefix is tested together with the name but handed to ConnectByAttribute separately,
        // so a curve without "x_curve_id" or "y_curve_id" is simply left unconnected.
        if (Names(attributes, prefix, "curve_id"))
            ConnectByAttribute<DataModel::Controls::CCurveViewer, DataModel::IConstCaptureCurve>("curve_id", *viewer,
                                                                                              attributes, prefix);
    }
    // The orientation attributes carry the prefix "x_curve." or "y_curve.", not the shorter "x_"
    // and "y_" used for the curve ids.
    result = ApplyOrientation(xViewer, attributes, "x_curve.") && result;
    result = ApplyOrientation(yViewer, attributes, "y_curve.") && result;
    // Without a colour of its own the curve takes the text colour in force at this element.
    const Core::CRGBColor color = attributes.GetColorValue("color", GetCurrentTextColor());
    curves->SetColor({color.red, color.green, color.blue});
    curves->SetPositionsCount(attributes.GetIntValue("positions_count", Widgets3D::C3DXYZCurves::kDefaultPositions));

    // With no texts given, the element may override this wide range. The count was set just above,
    // so the parameter starts from it.
    result = ExposeInteger(*this, attributes, "positions_count", curves, &Widgets3D::C3DXYZCurves::GetPositionsCount,
                           &Widgets3D::C3DXYZCurves::SetPositionsCount,
                           {0, std::numeric_limits<std::int32_t>::max()}, nullptr) &&
             result;
    return result;
}

bool CSkinUIElementsHandler::HandleGLObject3D(const Attributes& attributes)
{
    if (!Begin3DObject())
        return false;
    bool noEngine = false;
    // The script is compiled before an object is created, so a failure leaves nothing to undo
    // except the false entry that End3DObject removes.
    Core::ICommand* render = CompileRenderScript(attributes, "OpenGL", noEngine);
    // Tested ahead of the null command, so that a missing engine counts as success while a script
    // that yields no command fails the element.
    if (noEngine)
    {
        // A skin made for a host with scripts still shows the rest.
        if (GetMessageLog() != nullptr)
            GetMessageLog()->LogMessage(Core::IMessageLog::kError, "no script engine available, cannot use script.",
                                        0);
        return true;
    }
    if (render == nullptr)
        return false;
    auto* object = new C3DGLScriptObject(render);
    // The render command goes with the model's engine: the object forgets
    // it when the skin is disconnected, before the engine is torn down.
    DisconnectWithSkin(*object);
    // The disconnection is registered first; when the parent is the enclosing build's object, this
    // call then registers the release of the object as well.
    const bool result = Add3DObject(object, attributes);
    // The redraw action is an extra: a skin that cannot have it still draws.
    ExposeInvalidate(*object, attributes);
    return result;
}

} // namespace Orvex::AppEngine
