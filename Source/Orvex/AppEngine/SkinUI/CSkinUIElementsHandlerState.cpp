// The widget state attribute appliers of CSkinUIElementsHandler: buffering,
// blending, cursor, visibility, focus, mouse sensitivity, enabling and
// opacity, with the widget's input objects; and the image attribute reader.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinBindings/ISkinUI.h"
#include "Orvex/AppEngine/SkinUI/SkinAttributeVocabularies.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IWidgetBase.h"
#include "Orvex/GUI/Widgets/CTooltip.h"
#include "Orvex/Graphics/CFont.h"
#include "Orvex/Graphics/GUI/CResourcesManager.h"
#include "Orvex/Graphics/GUI/ICursor.h"
#include "Orvex/Graphics/GUI/OpenGL/I3DObject.h"
#include "Orvex/Graphics/ISharedBitmap.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::AppEngine
{

// Prefers the manager given to this handler and falls back to the shared CResourcesManager
// instance when m_resources is null, so callers get a reference either way.
GUI::IResourcesManager& CSkinUIElementsHandler::GetResourcesManager()
{
    return m_resources != nullptr ? *m_resources : *GUI::CResourcesManager::GetInstance();
}

// Last step for both ApplyOffscreenAttributes and ApplyOffscreenType, which settle buffering
// first. A false result can come from enabling, drag and drop, or exposing the properties; what
// was set before the failure stays set.
bool CSkinUIElementsHandler::ApplyLightWidgetAttributes(GUI::IWidgetBase& widget,
                                                        const Containers::IConstNamedAttributes& attributes,
                                                        bool mouseSensitiveDefault, Graphics::I2DGraphics* dragImage)
{
    // The drag source takes its image from the widget itself: the light
    // widget's recursive graphics, or a native widget with what it hosts.
    (void)dragImage;
    // The cursor object belongs to this function and is destroyed on return. When none could be
    // read, the widget keeps the cursor it has.
    const std::unique_ptr<GUI::ICursor> cursor(
        SkinVocabulary::ReadCursor(attributes, m_parser, GetResourcesManager(), GetMessageLog()));
    if (cursor != nullptr)
        widget.SetCursor(cursor.get());
    // Tested as "not false", so any value that does not read as false shows the widget.
    widget.Show(!attributes.IsFalse("visible"));
    // Both focus settings are touched only when their attribute is present, which leaves the
    // widget's own default in force otherwise.
    if (attributes.GetAttribute("auto_focus") != nullptr)
        widget.SetAutoFocus(!attributes.IsFalse("auto_focus"));
    if (attributes.GetAttribute("accept_focus") != nullptr)
        widget.SetAcceptFocus(!attributes.IsFalse("accept_focus"));
    // A drag source must see the mouse even on a decoration.
    if (mouseSensitiveDefault || attributes.GetAttribute("drag_source_ids") != nullptr)
        widget.SetMouseSensitive(!attributes.IsFalse("mouse_sensitive"));
    else
        widget.SetMouseSensitive(attributes.IsTrue("mouse_sensitive"));
    // The result is kept instead of returned at once, so opacity and drag and drop are still
    // applied when enabling fails. The final && then skips ExposeWidgetProperties.
    const bool enabled = GetModelFactory().SetupEnable(attributes, widget);
    double opacity = 1.0;
    // The initial 1.0 is just a holder: without a readable opacity nothing is set, and the widget
    // keeps its current value.
    if (SkinVocabulary::ReadOpacity(attributes.GetAttribute("opacity"), opacity))
        widget.SetOpacity(static_cast<float>(opacity));
    if (!ApplyDragDropAttributes(widget, attributes))
        return false;
    return enabled && ExposeWidgetProperties(widget, attributes, GetPixelScale());
}

// Presence, not value, decides which buffering attribute counts: buffered="false" with
// anti_flicker="true" ends in SetBuffered(false). With neither present the widget's buffering is
// left alone.
bool CSkinUIElementsHandler::ApplyOffscreenAttributes(GUI::ILightWidget& widget,
                                                      const Containers::IConstNamedAttributes& attributes,
                                                      bool mouseSensitiveDefault)
{
    // "buffered" wins over the older "anti_flicker".
    if (attributes.GetAttribute("buffered") != nullptr)
        widget.SetBuffered(attributes.IsTrue("buffered"));
    else if (attributes.GetAttribute("anti_flicker") != nullptr)
        widget.SetBuffered(attributes.IsTrue("anti_flicker"));
    if (const char* blendMode = attributes.GetAttribute("blend_mode"))
        widget.SetBlendMode(SkinVocabulary::ParseBlendMode(blendMode));
    return ApplyLightWidgetAttributes(widget, attributes, mouseSensitiveDefault, &widget.GetRecursiveGraphics());
}

// Counterpart of ApplyOffscreenAttributes for native widgets, which choose a buffer mode instead
// of an on/off flag. No recursive graphics are passed on, hence the null drag image.
bool CSkinUIElementsHandler::ApplyOffscreenType(GUI::CWidget& widget,
                                                const Containers::IConstNamedAttributes& attributes,
                                                bool mouseSensitiveDefault)
{
    // Used when offscreen_type is absent or is neither "card" nor "none".
    int mode = GUI::CWidget::kDIBBuffer;
    if (attributes.IsValueEqual("offscreen_type", "card"))
        mode = GUI::CWidget::kOffscreenBuffer;
    else if (attributes.IsValueEqual("offscreen_type", "none"))
        mode = GUI::CWidget::kNoBuffer;
    // These attributes can only switch buffering off. With offscreen_type="card" and
    // buffered="false" the mode goes from kOffscreenBuffer to kNoBuffer, while buffered="true"
    // changes nothing. Unlike for light widgets, neither name wins: one that is present and not
    // true is enough.
    for (const char* name : {"anti_flicker", "buffered"})
    {
        if (attributes.GetAttribute(name) != nullptr && !attributes.IsTrue(name))
            mode = GUI::CWidget::kNoBuffer;
    }
    widget.SetBufferMode(mode);
    // A "high" refresh priority repaints what was invalidated at once.
    if (GetSkinUI().GetRefreshPriority() > 1)
        widget.SetUpdateOnInvalidate(true);
    return ApplyLightWidgetAttributes(widget, attributes, mouseSensitiveDefault, nullptr);
}

// Loads one picture per control state through LoadImageAttribute. A state without a picture is
// skipped and is no error, so the result is true even when nothing was loaded.
bool CSkinUIElementsHandler::ApplyStateImages(DataModel::GUIWidgets::CPushableImageWidgetGraphics& control,
                                              const Containers::IConstNamedAttributes& attributes)
{
    using Control = DataModel::GUIWidgets::CPushableImageWidgetGraphics;
    // Pairs each attribute suffix with the control's state number. The null suffix stands for the
    // plain "image" attribute, state 1; the parts "image" and "_hover" go to state 3.
    const struct
    {
        const char* suffix;
        int state;
    } kStates[] = {{nullptr, 1}, {"_disabled", 0}, {"_hover", 3}, {"_focus", 2}, {"_pushed", 4}};
    // Breaks the build if the control gains or loses a state without this table being changed to
    // match.
    static_assert(std::size(kStates) == Control::kStateCount);
    for (const auto& entry : kStates)
    {
        std::vector<const char*> parts{"image"};
        if (entry.suffix != nullptr)
            parts.push_back(entry.suffix);
        Graphics::ISharedBitmap* loadedImage = nullptr;
        Graphics::ISharedBitmap* loadedMask = nullptr;
        const int status = LoadImageAttribute(attributes, parts, loadedImage, loadedMask);
        // The control keeps its own references.
        const std::unique_ptr<Graphics::ISharedBitmap> image(loadedImage);
        const std::unique_ptr<Graphics::ISharedBitmap> mask(loadedMask);
        // A mask that arrives without an image is not used; its unique_ptr releases it here.
        if (image == nullptr)
            continue;
        // A nonzero status from LoadImageAttribute selects the alpha variant, called with a
        // constant alpha of 255.
        if (status != 0)
            control.SetAlphaImage(entry.state, *image, mask.get(), 255);
        else
            control.SetImage(entry.state, *image, mask.get());
    }
    // Done once after the loop, when all the states have their pictures.
    control.UpdateSize();
    return true;
}

// Sets opacity, visibility and position directly, then exposes opacity and visibility as model
// objects if the element has an id. Missing numbers are not left alone: opacity becomes 1 and each
// coordinate 0.
bool CSkinUIElementsHandler::Apply3DObjectAttributes(GUI::OpenGL::I3DObject& object,
                                                     const Containers::IConstNamedAttributes& attributes)
{
    object.SetOpacity(attributes.GetFloatValue("opacity", 1.0F));
    object.SetVisible(!attributes.IsFalse("visible"));
    object.SetPosition(attributes.GetFloatValue("x_position", 0.0F), attributes.GetFloatValue("y_position", 0.0F),
                       attributes.GetFloatValue("z_position", 0.0F));
    const char* id = attributes.GetAttribute("id");
    // Without an id there is no name to expose the properties under, which counts as success.
    if (id == nullptr || id[0] == '\0')
        return true;
    using Object = GUI::OpenGL::I3DObject;
    // Each named by its full id, only when the skin refers to it.
    const auto expose = [&](const char* property, DataModel::Objects::CParamInfo info, auto make) {
        // With id "cube" and property "opacity" the object is named "cube.opacity".
        const std::string name = std::string(id) + "." + property;
        ISkinModelExposure* exposure = GetModelFactory().GetObjectFilter();
        // No filter means that everything is exposed. A property the filter does not want returns
        // true, because leaving it out is not a failure.
        if (exposure != nullptr && !exposure->IsExposed(name.c_str()))
            return true;
        info.SetName(name.c_str());
        if (!GetModelFactory().SetupSubObjectInfo(info, attributes, property))
            return false;
        // make runs only here, after the filter and SetupSubObjectInfo have agreed, so no wrapper
        // is created for a property that is dropped.
        return GetModelInUse().AddObject(name.c_str(), make(info), exposure, 1);
    };
    // The default value is read back from the object, so it reflects the opacity attribute applied
    // above.
    const bool opacity =
        expose("opacity", DataModel::Objects::CParamInfo(DataModel::Objects::kParamReal, 0.0, 1.0, object.GetOpacity()),
               [&](const DataModel::Objects::CParamInfo& info) {
                   return MakeValueWrapper(&object, &Object::GetOpacity, &Object::SetOpacity, nullptr, nullptr, info);
               });
    DataModel::Objects::CParamInfo visibleInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0,
                                               object.IsVisible() ? 1.0 : 0.0);
    visibleInfo.SetValueToText(new DataModel::Objects::CEnumToText("false;true"), true);
    const bool visible = expose("visible", visibleInfo, [&](const DataModel::Objects::CParamInfo& info) {
        return MakeValueWrapper(&object, &Object::IsVisible, &Object::SetVisible, nullptr, nullptr, info);
    });
    // Both calls have already run, so a failure with opacity does not keep visibility from being
    // exposed.
    return opacity && visible;
}

// Builds the font on first use and keeps it in m_tooltipFont, which owns what the returned
// reference points to.
const Graphics::IFontDescription& CSkinUIElementsHandler::GetDefaultTooltipFont()
{
    if (m_tooltipFont == nullptr)
    {
        // Never shown: it only lends the control's font.
        GUI::CGenericWindow window;
        if (window.Create(Platform::Windowing::WindowHandle()))
        {
            GUI::Widgets::CTooltip tooltip(0);
            GUI::CWidgetBase* host = GUI::GetWidgetAdapter(window.GetNativeHandle());
            // Cloned because the tooltip and its window are locals that end with this block, and
            // the font must outlive them.
            if (host != nullptr && tooltip.CreateForWidget(*host))
                m_tooltipFont.reset(tooltip.GetFont().Clone());
        }
        // If the window, its adapter or the tooltip could not be had, a default font is stored
        // instead. It is cached too, so the failed attempt is not repeated on each call.
        if (m_tooltipFont == nullptr)
            m_tooltipFont = std::make_unique<Graphics::CFont>();
    }
    return m_tooltipFont->GetDescription();
}

namespace
{

// Everything an image attribute's resolution reads: the folder, the name
// parts, and every attribute named after the first part (each name looked up
// starts with it) or read as a flag. Two keys alike resolve alike, since the
// parser keeps its answers about files for its whole life.
std::string ImageFilesKey(const char* folder, const Containers::IConstNamedAttributes& attributes,
                          const std::vector<const char*>& nameParts)
{
    // Listed separately because most of these names do not start with the first part. For the
    // first part "image", "image_scaling" meets both tests but is still added once.
    static const char* const kFlags[] = {"ignore_mask_files", "ignore_mask_file", "ignore_mouse_mask_file",
                                         "opaque_mouse_mask", "image_scaling"};
    // The control characters keep neighbouring fields apart, so that "a","bc" and "ab","c" give
    // different keys. Folder "skins", parts "image" and "_hover" and the attribute
    // image_hover="a.png" give: skins, \x1e, image, \x1e, _hover, \x1f, image_hover=a.png.
    std::string key = folder != nullptr ? folder : "";
    for (const char* part : nameParts)
        key.append(1, '\x1e').append(part != nullptr ? part : "");
    // front() needs at least one part, which LoadImageAttribute checks beforehand. A null first
    // part becomes an empty prefix, which matches every attribute name.
    const char* const first = nameParts.front() != nullptr ? nameParts.front() : "";
    const std::size_t firstLength = std::strlen(first);
    // Names and values come from two iterators that must advance together. The loop header moves
    // both, so a continue cannot put them out of step.
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.GetNamesIterator());
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> values(attributes.GetValuesIterator());
    for (; !names->IsDone() && !values->IsDone(); names->Next(), values->Next())
    {
        const char* name = names->GetValue();
        if (name == nullptr)
            continue;
        const bool named = std::strncmp(name, first, firstLength) == 0;
        const bool flag = std::any_of(std::begin(kFlags), std::end(kFlags),
                                      [name](const char* known) { return std::strcmp(name, known) == 0; });
        if (!named && !flag)
            continue;
        const char* value = values->GetValue();
        // '=' marks a value and '!' a null one, so a null value and an empty string do not share a
        // key.
        key.append(1, '\x1f')
            .append(name)
            .append(1, value != nullptr ? '=' : '!')
            .append(value != nullptr ? value : "");
    }
    return key;
}

} // namespace

// Fills image and mouseMask with objects the caller must release, and returns the loader's status,
// or 0 when nothing could be tried. Both outputs are cleared first, so they are null on the early
// returns.
int CSkinUIElementsHandler::LoadImageAttribute(const Containers::IConstNamedAttributes& attributes,
                                               const std::vector<const char*>& nameParts,
                                               Graphics::ISharedBitmap*& image, Graphics::ISharedBitmap*& mouseMask)
{
    image = nullptr;
    mouseMask = nullptr;
    if (m_parser == nullptr || nameParts.empty())
        return 0;
    // Only the choice of files is cached. The pictures are loaded on each call at the current
    // pixel scale, which is why the scale is not part of the key.
    const std::string key = ImageFilesKey(m_parser->GetCurrentFolder(), attributes, nameParts);
    auto found = m_resolvedImageFiles.find(key);
    // Looked up before emplace because the arguments of emplace are evaluated first: calling it
    // alone would resolve the files again even for a known key.
    if (found == m_resolvedImageFiles.end())
        found = m_resolvedImageFiles.emplace(key, SkinVocabulary::ResolveImageFiles(*m_parser, attributes, nameParts))
                    .first;
    const SkinVocabulary::SImageFiles& files = found->second;
    Graphics::IGraphicResourcesManager* pictures = GetResourcesManager().GetGraphicResourcesManager();
    if (pictures == nullptr)
        return 0;
    return SkinVocabulary::LoadImageFiles(*pictures, files, GetPixelScale(), image, mouseMask);
}

} // namespace Orvex::AppEngine
