#pragma once

#include "Platform/Windowing/Message.h"

// Messages and answers that native widgets exchange with their children and
// controls beyond those the window layer itself routes.
namespace Orvex::GUI::WidgetMessages
{
using Platform::Windowing::LResult;
using Platform::Windowing::MessageId;

inline constexpr MessageId WM_NOTIFY = 0x004E;
inline constexpr MessageId WM_GETDLGCODE = 0x0087;
inline constexpr MessageId WM_COMMAND = 0x0111;
inline constexpr MessageId WM_CTLCOLOREDIT = 0x0133;
inline constexpr MessageId WM_CTLCOLORSTATIC = 0x0138;

// A notification a parent hands back to the child that caused it.
inline constexpr MessageId kReflectBase = 0xBC00;
inline constexpr MessageId kReflectedNotify = kReflectBase + WM_NOTIFY;
inline constexpr MessageId kReflectedCommand = kReflectBase + WM_COMMAND;
inline constexpr MessageId kReflectedColorEdit = kReflectBase + WM_CTLCOLOREDIT;
inline constexpr MessageId kReflectedColorStatic = kReflectBase + WM_CTLCOLORSTATIC;

// WM_GETDLGCODE's answers.
inline constexpr LResult DLGC_WANTARROWS = 0x0001;
inline constexpr LResult DLGC_WANTTAB = 0x0002;
inline constexpr LResult DLGC_WANTMESSAGE = 0x0004;
inline constexpr LResult DLGC_HASSETSEL = 0x0008;
inline constexpr LResult DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LResult DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LResult DLGC_RADIOBUTTON = 0x0040;
inline constexpr LResult DLGC_WANTCHARS = 0x0080;
inline constexpr LResult DLGC_BUTTON = 0x2000;

// The first field of WM_NOTIFY's lParam record: the sending control.
struct NotifyHeader
{
    Platform::Windowing::WindowHandle sender;
    std::uint64_t id = 0;
    std::uint32_t code = 0;
};

} // namespace Orvex::GUI::WidgetMessages
