#pragma once

#include <cstdint>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::AppEngine
{

// The mouse and keyboard settings that every parameter control element
// shares, and the keywords of the viewer elements. Each reads the attribute
// after the prefix (null is empty); keywords compare exactly
// (case-sensitive). Stateless.
namespace ViewerAttributes
{

// Modifier codes of the mouse controls.
constexpr std::int32_t kAltModifier = 0;
constexpr std::int32_t kShiftModifier = 1;
constexpr std::int32_t kCtrlModifier = 3;
// Cairo's antialias values that the curve graphs take.
constexpr std::int32_t kFastAntiAlias = 4;
constexpr std::int32_t kBestAntiAlias = 6;
constexpr std::int32_t kDefaultWheelEndCaptureDelayMs = 200;

// "reset_modifier_key": "ctrl" gives Ctrl, anything else (also "Ctrl") Alt.
std::int32_t ReadResetModifier(const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
// "reverse_mouse_wheel": only "true" reverses ("1" does not).
bool ReadReverseMouseWheel(const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
// "fine_edit_dialog_enabled": on unless false; the caller switches the
// dialog of both the mouse and the keyboard control.
bool ReadFineEditDialogEnabled(const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
// "mouse_wheel_end_capture_delay_ms", 200 when absent; a negative delay
// reads as 0 (the capture ends with its notch).
std::uint32_t ReadWheelEndCaptureDelay(const Containers::IConstNamedAttributes& attributes,
                                       const char* prefix = nullptr);
// "pixel_range" times the pixel scale, rounded half away from zero and
// saturated. False, and pixels untouched, when absent or -1: the control
// keeps its own range.
bool ReadPixelRange(const Containers::IConstNamedAttributes& attributes, const char* prefix, double pixelScale,
                    std::int32_t& pixels);
// "orientation" exactly "vertical" (viewers and scales; default
// horizontal), or exactly "horizontal" (dragged controls; default vertical).
bool ReadVertical(const Containers::IConstNamedAttributes& attributes);
bool ReadHorizontal(const Containers::IConstNamedAttributes& attributes);
// "anti_alias_mode": "fast" gives the fast antialiasing, anything else the best.
std::int32_t ReadAntiAliasMode(const Containers::IConstNamedAttributes& attributes);

} // namespace ViewerAttributes

} // namespace Orvex::AppEngine
