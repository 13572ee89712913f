#pragma once

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowHandle.h"

#include <chrono>
#include <cstdint>

// The layer's common controls: "Edit" (single line), "Button", "ComboBox"
// (a drop-down list), "tooltips_class32" and "SysTabControl32", drawn with
// cairo over the window layer on every back end. Texts cross the messages as
// NUL-terminated UTF-16 (char16_t); the window's own text (GetWindowText)
// follows as UTF-8. Notifications go to the parent as WM_COMMAND (wParam:
// control id in the low word, code in the high word; lParam: the control's
// handle value) or WM_NOTIFY (lParam: an NMHDR).
namespace Platform::Windowing::Controls
{

inline constexpr const char* kEditClass = "Edit";
inline constexpr const char* kButtonClass = "Button";
inline constexpr const char* kComboBoxClass = "ComboBox";
inline constexpr const char* kTooltipClass = "tooltips_class32";
inline constexpr const char* kTabControlClass = "SysTabControl32";
// The popup that a combo box drops.
inline constexpr const char* kComboListClass = "ComboLBox";

// ---- Registration ----

struct INITCOMMONCONTROLSEX
{
    std::uint32_t dwSize = sizeof(INITCOMMONCONTROLSEX);
    std::uint32_t dwICC = 0;
};
inline constexpr std::uint32_t ICC_WIN95_CLASSES = 0x000000FF;
inline constexpr std::uint32_t ICC_STANDARD_CLASSES = 0x00004000;

// Make sure the classes are registered (once per process; any thread). No
// activation context or anything else is set up. InitCommonControlsEx
// answers false for a wrong dwSize or a null record.
void InitCommonControls();
bool InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// Tooltip timings, process-wide; tests shorten them.
struct TooltipDelays
{
    std::chrono::milliseconds initial{500};
    std::chrono::milliseconds autoPop{5000};
};
void SetTooltipDelays(const TooltipDelays& delays);
TooltipDelays GetTooltipDelays();

// A child control's id, as its notifications carry it (0 until set).
// Owner thread.
bool SetControlId(WindowHandle control, std::uint32_t id);
std::uint32_t GetControlId(WindowHandle control);

// ---- Messages shared by the controls ----

inline constexpr MessageId WM_SETREDRAW = 0x000B;
inline constexpr MessageId WM_SETFONT = 0x0030;
inline constexpr MessageId WM_GETFONT = 0x0031;
inline constexpr MessageId WM_NOTIFY = 0x004E;
inline constexpr MessageId WM_GETDLGCODE = 0x0087;
inline constexpr MessageId WM_COMMAND = 0x0111;
inline constexpr MessageId WM_CTLCOLOREDIT = 0x0133;
inline constexpr MessageId WM_CTLCOLORSTATIC = 0x0138;

// WM_GETDLGCODE's answers.
inline constexpr LResult DLGC_WANTARROWS = 0x0001;
inline constexpr LResult DLGC_WANTTAB = 0x0002;
inline constexpr LResult DLGC_WANTALLKEYS = 0x0004;
inline constexpr LResult DLGC_HASSETSEL = 0x0008;
inline constexpr LResult DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LResult DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LResult DLGC_WANTCHARS = 0x0080;
inline constexpr LResult DLGC_BUTTON = 0x2000;

// What WM_NOTIFY's lParam points at.
struct NMHDR
{
    WindowHandle hwndFrom;
    std::uintptr_t idFrom = 0;
    std::uint32_t code = 0;
};
static_assert(sizeof(NMHDR) == 24, "NMHDR keeps the 64-bit layout");

// wParam of WM_COMMAND.
constexpr WParam MakeCommandParam(std::uint32_t id, std::uint32_t code)
{
    return static_cast<WParam>((id & 0xFFFFu) | ((code & 0xFFFFu) << 16));
}
constexpr std::uint32_t CommandId(WParam wParam)
{
    return static_cast<std::uint32_t>(wParam & 0xFFFFu);
}
constexpr std::uint32_t CommandCode(WParam wParam)
{
    return static_cast<std::uint32_t>((wParam >> 16) & 0xFFFFu);
}

// ---- Edit ----

inline constexpr std::uint32_t ES_LEFT = 0x0000;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
inline constexpr std::uint32_t ES_READONLY = 0x0800;

inline constexpr MessageId EM_GETSEL = 0x00B0;
inline constexpr MessageId EM_SETSEL = 0x00B1;
inline constexpr MessageId EM_REPLACESEL = 0x00C2;

inline constexpr std::uint32_t EN_SETFOCUS = 0x0100;
inline constexpr std::uint32_t EN_KILLFOCUS = 0x0200;
inline constexpr std::uint32_t EN_CHANGE = 0x0300;
inline constexpr std::uint32_t EN_UPDATE = 0x0400;

// ---- Button ----

inline constexpr std::uint32_t BS_PUSHBUTTON = 0x0000;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
inline constexpr std::uint32_t BS_CHECKBOX = 0x0002;
inline constexpr std::uint32_t BS_AUTOCHECKBOX = 0x0003;
inline constexpr std::uint32_t BS_TYPEMASK = 0x000F;
inline constexpr std::uint32_t BS_PUSHLIKE = 0x1000;

inline constexpr MessageId BM_GETCHECK = 0x00F0;
inline constexpr MessageId BM_SETCHECK = 0x00F1;
inline constexpr MessageId BM_GETSTATE = 0x00F2;
inline constexpr MessageId BM_SETSTATE = 0x00F3;
inline constexpr MessageId BM_SETSTYLE = 0x00F4;
inline constexpr MessageId BM_CLICK = 0x00F5;

inline constexpr WParam BST_UNCHECKED = 0;
inline constexpr WParam BST_CHECKED = 1;
inline constexpr LResult BST_PUSHED = 0x0004;
inline constexpr LResult BST_FOCUS = 0x0008;

inline constexpr std::uint32_t BN_CLICKED = 0;
inline constexpr std::uint32_t BN_DOUBLECLICKED = 5;

// ---- ComboBox ----

inline constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003;

inline constexpr MessageId CB_GETLBTEXT = 0x0148;
inline constexpr MessageId CB_GETLBTEXTLEN = 0x0149;
inline constexpr MessageId CB_ADDSTRING = 0x0143;
inline constexpr MessageId CB_GETCOUNT = 0x0146;
inline constexpr MessageId CB_GETCURSEL = 0x0147;
inline constexpr MessageId CB_RESETCONTENT = 0x014B;
inline constexpr MessageId CB_SETCURSEL = 0x014E;
inline constexpr MessageId CB_SHOWDROPDOWN = 0x014F;
inline constexpr MessageId CB_GETDROPPEDSTATE = 0x0157;
inline constexpr MessageId CB_INITSTORAGE = 0x0161;

inline constexpr LResult CB_ERR = -1;

inline constexpr std::uint32_t CBN_SELCHANGE = 1;
inline constexpr std::uint32_t CBN_SETFOCUS = 3;
inline constexpr std::uint32_t CBN_KILLFOCUS = 4;
inline constexpr std::uint32_t CBN_DROPDOWN = 7;
inline constexpr std::uint32_t CBN_CLOSEUP = 8;
inline constexpr std::uint32_t CBN_SELENDOK = 9;
inline constexpr std::uint32_t CBN_SELENDCANCEL = 10;

// ---- Tooltip ----

inline constexpr std::uint32_t TTS_ALWAYSTIP = 0x01;
inline constexpr std::uint32_t TTS_NOPREFIX = 0x02;
inline constexpr std::uint32_t TTS_BALLOON = 0x40;

inline constexpr std::uint32_t TTF_IDISHWND = 0x0001;
inline constexpr std::uint32_t TTF_CENTERTIP = 0x0002;
inline constexpr std::uint32_t TTF_SUBCLASS = 0x0010;
inline constexpr std::uint32_t TTF_TRANSPARENT = 0x0100;

inline constexpr MessageId TTM_ACTIVATE = 0x0401;
inline constexpr MessageId TTM_RELAYEVENT = 0x0407;
inline constexpr MessageId TTM_GETTOOLCOUNT = 0x040D;
inline constexpr MessageId TTM_SETMAXTIPWIDTH = 0x0418;
inline constexpr MessageId TTM_GETMAXTIPWIDTH = 0x0419;
inline constexpr MessageId TTM_ADDTOOLW = 0x0432;
inline constexpr MessageId TTM_DELTOOLW = 0x0433;
inline constexpr MessageId TTM_UPDATETIPTEXTW = 0x0439;

// One tool of a tooltip control (TTM_ADDTOOLW, TTM_UPDATETIPTEXTW). With
// TTF_IDISHWND, uId holds the handle value of the tool's window and the
// tool is that whole window.
struct TOOLINFOW
{
    std::uint32_t cbSize = sizeof(TOOLINFOW);
    std::uint32_t uFlags = 0;
    WindowHandle hwnd;
    std::uintptr_t uId = 0;
    Rect rect;
    void* hinst = nullptr;
    const char16_t* lpszText = nullptr;
    std::intptr_t lParam = 0;
    void* lpReserved = nullptr;
};
static_assert(sizeof(TOOLINFOW) == 72, "TOOLINFOW keeps its 64-bit layout");

// ---- Tab control ----

inline constexpr MessageId TCM_GETIMAGELIST = 0x1302;
inline constexpr MessageId TCM_SETIMAGELIST = 0x1303;
inline constexpr MessageId TCM_GETITEMCOUNT = 0x1304;
inline constexpr MessageId TCM_DELETEALLITEMS = 0x1309;
inline constexpr MessageId TCM_GETITEMRECT = 0x130A;
inline constexpr MessageId TCM_GETCURSEL = 0x130B;
inline constexpr MessageId TCM_SETCURSEL = 0x130C;
inline constexpr MessageId TCM_ADJUSTRECT = 0x1328;
inline constexpr MessageId TCM_INSERTITEMW = 0x133E;

inline constexpr std::uint32_t TCIF_TEXT = 0x0001;
inline constexpr std::uint32_t TCIF_IMAGE = 0x0002;
inline constexpr std::uint32_t TCIF_PARAM = 0x0008;

inline constexpr std::uint32_t TCN_SELCHANGE = static_cast<std::uint32_t>(-551);
inline constexpr std::uint32_t TCN_SELCHANGING = static_cast<std::uint32_t>(-552);

// One tab (TCM_INSERTITEMW).
struct TCITEMW
{
    std::uint32_t mask = 0;
    std::uint32_t dwState = 0;
    std::uint32_t dwStateMask = 0;
    const char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    std::intptr_t lParam = 0;
};

} // namespace Platform::Windowing::Controls
