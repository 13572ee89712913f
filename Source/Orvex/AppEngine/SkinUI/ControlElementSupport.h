#pragma once

// The steps the control element handlers share: their mouse and keyboard
// settings, parameter connection, state pictures and placement. Only for
// the handler's own files.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Orvex/AppEngine/SkinUI/ViewerAttributes.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/Graphics/ISharedBitmap.h"
#include "Orvex/GUI/ILightWidget.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvex::AppEngine::ControlElements
{

// The mouse wheel's direction and end-of-capture delay.
template <typename TMouse>
void ApplyWheel(TMouse& mouse, const Containers::IConstNamedAttributes& attributes)
{
    mouse.SetReverseWheel(ViewerAttributes::ReadReverseMouseWheel(attributes));
    mouse.SetWheelEndCaptureDelay(ViewerAttributes::ReadWheelEndCaptureDelay(attributes));
}

// The wheel and the reset modifier of a dragged control's mouse handling.
template <typename TMouse>
void ApplyWheelSettings(TMouse& mouse, const Containers::IConstNamedAttributes& attributes)
{
    ApplyWheel(mouse, attributes);
    mouse.SetResetModifier(ViewerAttributes::ReadResetModifier(attributes));
}

// "fine_edit_dialog_enabled" switches the dialog of the mouse and the keys.
template <typename TMouse, typename TKeys>
void ApplyFineEdit(TMouse& mouse, TKeys& keys, const Containers::IConstNamedAttributes& attributes)
{
    const bool enabled = ViewerAttributes::ReadFineEditDialogEnabled(attributes);
    mouse.SetFineEditEnabled(enabled);
    keys.SetFineEditEnabled(enabled);
}

// "pixel_range" at the pixel scale, unless absent or -1, through the setter
// (a slider's fixed range, which its later size changes keep).
template <typename TControl>
void ApplyPixelRange(TControl& control, const Containers::IConstNamedAttributes& attributes, double pixelScale,
                     void (TControl::*setter)(std::int32_t) = &TControl::SetPixelRange)
{
    std::int32_t pixels = 0;
    if (ViewerAttributes::ReadPixelRange(attributes, nullptr, pixelScale, pixels))
        (control.*setter)(pixels);
}

// The object named by prefix + name, only when that attribute is there: a
// control without one stays unconnected and nothing is reported. Answers
// whether the attribute was there.
template <typename TControl, typename TObject>
bool ConnectIfPresent(CSkinUIElementsHandler& handler, const char* name, TControl& control,
                      const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr)
{
    const std::string attribute = std::string(prefix != nullptr ? prefix : "") + name;
    if (attributes.GetAttribute(attribute.c_str()) == nullptr)
        return false;
    handler.ConnectByAttribute<TControl, TObject>(name, control, attributes, prefix);
    return true;
}

// A parameter control's prefix + "param_id".
inline bool ConnectParam(CSkinUIElementsHandler& handler, DataModel::Controls::CParamControl& control,
                         const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr)
{
    return ConnectIfPresent<DataModel::Controls::CParamControl, DataModel::ICaptureParam>(handler, "param_id", control,
                                                                                          attributes, prefix);
}

// The five state pictures of a strip or picture graphics (SetImage and
// SetAlphaImage by state), named by the base attribute and the state
// suffixes; a picture not found leaves its state as it was.
template <typename TGraphics>
void LoadStateImages(CSkinUIElementsHandler& handler, TGraphics& graphics,
                     const Containers::IConstNamedAttributes& attributes, const char* base)
{
    const struct
    {
        const char* suffix;
        int state;
    } kStates[] = {{nullptr, 1}, {"_disabled", 0}, {"_hover", 3}, {"_focus", 2}, {"_pushed", 4}};
    for (const auto& entry : kStates)
    {
        std::vector<const char*> parts{base};
        if (entry.suffix != nullptr)
            parts.push_back(entry.suffix);
        handler.LoadSlotImage(attributes, parts,
                              [&graphics, &entry](const Graphics::ISharedBitmap& image,
                                                  const Graphics::ISharedBitmap* mask, bool alpha) {
                                  if (alpha)
                                      graphics.SetAlphaImage(entry.state, image, mask, 255);
                                  else
                                      graphics.SetImage(entry.state, image, mask);
                              });
    }
}

// Places a control sized by its graphics: their size in layout units,
// neither dimension automatic.
inline bool PlaceByGraphics(CSkinUIElementsHandler& handler, GUI::ILightWidget* widget,
                            Graphics::I2DGraphics& graphics, const Containers::IConstNamedAttributes& attributes,
                            bool mouseSensitiveDefault, bool sizeFlag = true)
{
    const double scale = handler.GetPixelScale();
    const Core::C2DSize size = graphics.GetSize();
    const Core::C2DSize natural(CSkinUIElementsHandler::ToMarkup(size.width, scale),
                                CSkinUIElementsHandler::ToMarkup(size.height, scale));
    return handler.AddLightWidget(widget, attributes, mouseSensitiveDefault, natural, false, false, sizeFlag, 1);
}

// Places a control sized by "width" and "height" (-1 when absent: that
// dimension follows the layout from a natural 0). The graphics take the
// given size at the pixel scale when both are given.
inline bool PlaceBySize(CSkinUIElementsHandler& handler, GUI::ILightWidget* widget, Graphics::I2DGraphics& graphics,
                        const Containers::IConstNamedAttributes& attributes, bool mouseSensitiveDefault)
{
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    const Core::C2DSize natural(std::max(width, 0), std::max(height, 0));
    const double scale = handler.GetPixelScale();
    const bool placed = handler.AddLightWidget(widget, attributes, mouseSensitiveDefault, natural, width == -1,
                                               height == -1, true, 1);
    if (width >= 0 && height >= 0)
        graphics.SetSize(Core::C2DSize(CSkinUIElementsHandler::ToPixels(width, scale),
                                       CSkinUIElementsHandler::ToPixels(height, scale)));
    return placed;
}

// A given "width" or "height" replaces that dimension of graphics sized by
// their pictures; the other keeps the pictures' size.
inline void ResizeToAttributes(Graphics::I2DGraphics& graphics, const Containers::IConstNamedAttributes& attributes,
                               double pixelScale)
{
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    if (width == -1 && height == -1)
        return;
    const Core::C2DSize size = graphics.GetSize();
    const int markupWidth = width != -1 ? width : CSkinUIElementsHandler::ToMarkup(size.width, pixelScale);
    const int markupHeight = height != -1 ? height : CSkinUIElementsHandler::ToMarkup(size.height, pixelScale);
    graphics.SetSize(Core::C2DSize(CSkinUIElementsHandler::ToPixels(markupWidth, pixelScale),
                                   CSkinUIElementsHandler::ToPixels(markupHeight, pixelScale)));
}

} // namespace Orvex::AppEngine::ControlElements
