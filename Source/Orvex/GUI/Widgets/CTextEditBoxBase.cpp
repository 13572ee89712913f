/*
 * Binds a native edit control to a text value in both directions. A change of the value arrives
 * through m_valueChangedCommand in InvalidateAll, which rewrites the control only when the texts
 * differ. User edits go the other way, at each EN_UPDATE if change-on-type is set and through
 * Commit on Enter or focus loss. A capture of the value is opened when the focus arrives and ended
 * by Commit. GetText returns a shared buffer that its next call replaces, so text passed to the
 * value is copied first.
 */
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"

#include "Orvex/DataModel/TICaptureValue.h"
#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/WidgetMessages.h"
#include "Orvex/Graphics/GUI/CCursor.h"
#include "Orvex/System/CWideStringConverter.h"
#include "Platform/Raster/Brushes.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cstring>
#include <string>

namespace Orvex::GUI::Widgets
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
namespace R = Platform::Raster;

namespace
{

constexpr int kTextCursor = 12;
constexpr W::WParam kCharEnter = 13;
constexpr W::WParam kCharTab = 9;
constexpr W::WParam kCharCopy = 3;

} // namespace

CTextEditBoxBase::CTextEditBoxBase(DataModel::TICaptureValue<const char*>& value)
    : m_value(value),
      m_valueChangedCommand(this, &CTextEditBoxBase::InvalidateAll),
      m_textColor(R::GetSysColor(R::kColorWindowText)),
      m_backgroundColor(R::GetSysColor(R::kColorWindow)),
      m_editBackgroundColor(R::GetSysColor(R::kColorWindow))
{
    m_value.GetValueChangedEvent().Connect(m_valueChangedCommand);
    std::unique_ptr<GUI::CCursor> cursor(GUI::CCursor::CreateSystemCursor(kTextCursor));
    SetCursor(cursor.get());
    SetSize(Core::C2DSize(75, 23));
}

CTextEditBoxBase::~CTextEditBoxBase()
{
    // The value outlives the box and would otherwise keep notifying a destroyed command.
    m_value.GetValueChangedEvent().DisconnectAll(&m_valueChangedCommand);
    DeleteBrush();
}

const char* CTextEditBoxBase::GetText()
{
    const W::WindowHandle control = GetNativeHandle();
    if (!control)
    {
        m_text.reset(new char[1]{});
        return m_text.get();
    }
    W::WindowSystem& system = W::WindowSystem::Instance();
    // The length leaves out the terminator, while WM_GETTEXT wants the buffer size with it: "abc"
    // gives 3, a buffer of 4 units and a count of 4. A length of zero or less reads as empty text.
    const W::LResult length = system.Send(control, W::WM_GETTEXTLENGTH, 0, 0);
    const std::size_t units = length > 0 ? static_cast<std::size_t>(length) : 0;
    std::unique_ptr<char16_t[]> wide(new char16_t[units + 1]);
    wide[units] = 0;
    system.Send(control, W::WM_GETTEXT, static_cast<W::WParam>(units + 1), reinterpret_cast<W::LParam>(wide.get()));
    System::CWideStringConverter converter;
    char* utf8 = converter.DetachUTF8(wide.get());
    // The box takes over the converted buffer, which frees the previous one and ends the life of
    // pointers returned earlier. A failed conversion reads as "".
    m_text.reset(utf8 != nullptr ? utf8 : new char[1]{});
    return m_text.get();
}

void CTextEditBoxBase::SetNativeText(const char* text)
{
    NativeControls::SendText(GetNativeHandle(), W::WM_SETTEXT, 0, text);
}

void CTextEditBoxBase::SelectAll()
{
    // The end is counted in UTF-8 bytes, which are never fewer than the control's UTF-16 units:
    // "é" has 2 bytes but 1 unit. The control cuts an end beyond its text back to the text's
    // length.
    const char* text = m_value.GetValue();
    if (text != nullptr && HasNativeHandle())
        W::WindowSystem::Instance().Send(GetNativeHandle(), C::EM_SETSEL, 0,
                                         static_cast<W::LParam>(std::strlen(text)));
}

void CTextEditBoxBase::SetTextColor(R::ColorRef color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    InvalidateAll();
}

void CTextEditBoxBase::SetBackgroundColor(R::ColorRef color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    // The brush carries the old colour; without it the next colour request makes a new one. The
    // edit background needs no such step, as it is set on the device context each time.
    DeleteBrush();
    InvalidateAll();
}

void CTextEditBoxBase::SetEditBackgroundColor(R::ColorRef color)
{
    if (color == m_editBackgroundColor)
        return;
    m_editBackgroundColor = color;
    InvalidateAll();
}

bool CTextEditBoxBase::Create(IWidget& parent)
{
    NativeControls::InitializeCommonControls();
    if (!CreateNativeControl(m_showEdges ? W::WS_EX_CLIENTEDGE : 0u, C::kEditClass, nullptr,
                             W::WS_CHILD | W::WS_TABSTOP | C::ES_AUTOHSCROLL, &parent))
        return false;
    m_font.SendTo(GetNativeHandle());
    SetTabStop(true);
    SetNativeText(m_value.GetValue());
    return HasNativeHandle();
}

void CTextEditBoxBase::InvalidateAll()
{
    // The redraw is always requested, but a nested call during a refresh stops after it. Comparing
    // the texts first matters while typing: setting the text again would move the caret back to
    // the start.
    InvalidateOnly();
    if (m_refreshing)
        return;
    m_refreshing = true;
    const char* shown = GetText();
    const char* text = m_value.GetValue();
    // A missing value text differs from whatever the control shows.
    if (text == nullptr || std::strcmp(shown, text) != 0)
        SetNativeText(text);
    m_refreshing = false;
}

void CTextEditBoxBase::Commit()
{
    if (m_modified)
    {
        // Cleared before the write, so a Commit reached from the value's notification does not
        // write again.
        m_modified = false;
        // A copy: writing notifies, and the refresh that follows reads the
        // control into the text buffer again.
        const std::string text = GetText();
        m_value.SetValue(text.c_str());
    }
    // Ended even when nothing was typed, to match the BeginCapture made on focus or after Enter,
    // and only after the write, which so falls inside the capture.
    m_value.EndCapture();
}

void CTextEditBoxBase::DeleteBrush()
{
    if (m_brush != nullptr)
    {
        R::DeleteObject(m_brush);
        m_brush = nullptr;
    }
}

void CTextEditBoxBase::OnNativeEvent(INativeEvent& event)
{
    switch (event.GetMessage())
    {
    case W::WM_SETFOCUS:
        m_value.BeginCapture();
        CWidget::OnNativeEvent(event);
        event.SetResult(0);
        return;
    case W::WM_KILLFOCUS:
        Commit();
        break;
    case W::WM_PAINT:
        CWidget::OnNativeEvent(event);
        // Dropped after each paint; the next colour request makes the brush again from the current
        // colour.
        DeleteBrush();
        return;
    case W::WM_KEYDOWN:
        // The Delete key produces no WM_CHAR, so its edit has to be noted here.
        if (event.GetWParam() == W::VK_DELETE)
            m_modified = true;
        break;
    case W::WM_CHAR:
        switch (event.GetWParam())
        {
        case kCharEnter:
            // Commit ends the capture, but the focus stays, so a new one is opened at once.
            // Listeners are notified last and find the typed text already in the value.
            Commit();
            m_value.BeginCapture();
            m_enterEvent.Notify();
            event.SetResult(0);
            InvalidateOnly();
            return;
        case kCharTab:
            event.SetResult(0);
            InvalidateOnly();
            return;
        default:
            m_modified = event.GetWParam() != kCharCopy;
            CWidget::OnNativeEvent(event);
            InvalidateOnly();
            return;
        }
    case WidgetMessages::kReflectedColorEdit:
    // An edit control that is disabled or read-only asks for its colours with the static message,
    // so both are answered alike.
    case WidgetMessages::kReflectedColorStatic:
    {
        // The colour request names its control in lParam; one meant for another window gets no
        // brush from here.
        if (W::WindowHandle::FromValue(static_cast<std::uint64_t>(event.GetLParam())) != GetNativeHandle())
        {
            event.SetResult(0);
            return;
        }
        const auto dc = reinterpret_cast<R::DCHandle>(event.GetWParam());
        if (dc != nullptr)
        {
            R::SetTextColor(dc, m_textColor);
            R::SetBkColor(dc, m_editBackgroundColor);
        }
        // The control paints its background with the returned brush but does not own it, so the
        // box keeps the handle until DeleteBrush.
        if (m_brush == nullptr)
            m_brush = R::CreateSolidBrush(m_backgroundColor);
        event.SetResult(reinterpret_cast<W::LResult>(m_brush));
        return;
    }
    default:
        // EN_UPDATE comes after the control has changed its text, so GetText already sees the
        // edit. The write leads back to InvalidateAll, which normally finds equal texts and leaves
        // the control alone.
        if (NativeControls::ReflectedCommandCode(event) == C::EN_UPDATE && m_changeOnType)
        {
            const std::string text = GetText();
            m_value.SetValue(text.c_str());
        }
        break;
    }
    CWidget::OnNativeEvent(event);
}

} // namespace Orvex::GUI::Widgets
