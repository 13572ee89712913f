/*
 * Drives one native tooltip control and swaps its single tool's text as the pointer crosses areas.
 * Creation registers the stored areas with their widgets and texts; from then on pointer messages
 * pass through OnWidgetNativeEvent to the control, while hover and text changes end in SetTipText.
 * Destroying the control disconnects the areas but keeps them in the list, so the next creation
 * can register them again. m_host names both the tool and the window put in relayed messages, so
 * it must be set before either is used.
 */
#include "Orvex/GUI/Widgets/CTooltipBase.h"

#include "Orvex/GUI/IEvent.h"
#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/GUI/Widgets/NativeControls.h"
#include "Orvex/Graphics/CFont.h"
#include "Orvex/Graphics/DefaultFont.h"
#include "Orvex/System/CWideStringConverter.h"
#include "Platform/Raster/Fonts.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI::Widgets
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;

namespace
{

constexpr int kBalloonStyle = 1;
constexpr const char16_t* kNoText = u"No text";
constexpr W::LParam kMaxTipWidth = 4096;

} // namespace

CTooltipBase::TTArea::TTArea(CTooltipBase& owner, IWidgetBase* areaWidget, IWidgetBase* hover,
                             const Core::TIConstValue<const char*>* areaText, bool ownsText)
    : Core::TCommand<TTArea>(this, &TTArea::OnTextChanged),
      text(areaText, ownsText ? 1 : 0),
      widget(areaWidget),
      hoverWidget(hover),
      tooltip(owner),
      // The host's own area has no hover widget to switch it on: its text
      // is the tool's from the start and its changes show at once.
      active(hover == nullptr)
{
}

const Core::TIConstValue<const char*>* CTooltipBase::TTArea::ShownText() const
{
    return text.Get() != nullptr ? text.Get() : tooltip.m_defaultText.Get();
}

void CTooltipBase::TTArea::OnMouseOverChanged()
{
    // On leaving, the tip is hidden here and active then turns false, so later text changes of
    // this area no longer touch the tool, which another area may be using.
    if (hoverWidget != nullptr && !hoverWidget->IsMouseOver())
    {
        // Hides a tip shown for this area and re-arms the control.
        tooltip.Activate(false);
        tooltip.Activate(true);
    }
    active = hoverWidget == nullptr || hoverWidget->IsMouseOver();
    if (!active)
        return;
    if (const Core::TIConstValue<const char*>* shown = ShownText())
        tooltip.SetTipText(shown->GetValue());
}

void CTooltipBase::TTArea::OnTextChanged()
{
    // Areas share one tool, so an area that is not hovered must not write its text; it is read
    // afresh when the pointer enters.
    if (!active)
        return;
    if (const Core::TIConstValue<const char*>* shown = ShownText())
        tooltip.SetTipText(shown->GetValue());
}

CTooltipBase::CTooltipBase(const Core::TIConstValue<const char*>* defaultText, int style, bool ownsText)
    : CWidgetEventsTarget(&CWidgetBase::GetEventsTarget()),
      m_style(style),
      m_font(Graphics::GetDefaultFont().Clone()),
      m_defaultText(defaultText, ownsText ? 1 : 0)
{
}

CTooltipBase::~CTooltipBase()
{
    // The control goes while the areas and texts it reaches still exist.
    DestroyNative();
    // Releasing also drops each area's hold on its text, after the disconnect that still needs
    // that text.
    for (const std::unique_ptr<TTArea>& area : m_areas)
        Unregister(*area, true);
    m_areas.clear();
}

bool CTooltipBase::AddArea(IWidgetBase& widget, const Core::TIConstValue<const char*>* text, bool ownsText)
{
    widget.SetMouseSensitive(true);
    m_areas.push_back(std::make_unique<TTArea>(*this, &widget, &widget, text, ownsText));
    // Without a control the area only waits in the list; CreateTooltipWindow registers it later.
    if (HasNativeHandle())
        Register(*m_areas.back());
    return true;
}

void CTooltipBase::SetFont(const Graphics::IFont& font)
{
    // The flag makes CreateTooltipWindow send this font to each control created later, so SetFont
    // also works before creation. The clone is made before the old font is dropped, so passing the
    // kept font itself works.
    m_fontSet = true;
    m_font.reset(font.Clone());
    m_fontSource = nullptr;
    NativeControls::SendFont(GetNativeHandle(), m_font.get());
}

Graphics::IFont& CTooltipBase::GetFont()
{
    const W::WindowHandle control = GetNativeHandle();
    if (!control)
        return *m_font;
    const auto handle =
        reinterpret_cast<Platform::Raster::FontHandle>(W::WindowSystem::Instance().Send(control, C::WM_GETFONT, 0, 0));
    // A null handle means the control was given no font. The other two cases mean the kept font
    // already matches: it was copied from this handle, or it is the very font the control uses.
    if (handle == nullptr || handle == m_fontSource || handle == m_font->GetNativeHandle())
        return *m_font;
    // The handle stays the control's (often the stock font): the kept font
    // is a font of its own made from the handle's description.
    Platform::Raster::LogFont description;
    if (!Platform::Raster::GetFontLogFont(handle, description))
        return *m_font;
    Platform::Raster::FontHandle copy = Platform::Raster::CreateFontIndirect(description);
    if (copy != nullptr)
    {
        // CFont takes the new handle, and the source is remembered so that the next call with the
        // same control font returns this object instead of copying again.
        m_font = std::make_unique<Graphics::CFont>(copy);
        m_fontSource = handle;
    }
    return *m_font;
}

void CTooltipBase::SetTipText(const char* text)
{
    const W::WindowHandle control = GetNativeHandle();
    if (!control)
        return;
    // The converter stays in scope until Send returns, so the text pointer is valid for the whole
    // call.
    System::CWideStringConverter converter;
    C::TOOLINFOW tool;
    // The window and id pair is how the control finds the tool, so both must equal the values
    // given to TTM_ADDTOOLW.
    tool.hwnd = m_host;
    tool.uId = static_cast<std::uintptr_t>(m_host.Value());
    tool.lpszText = converter.FromUTF8(text != nullptr ? text : "");
    W::WindowSystem::Instance().Send(control, C::TTM_UPDATETIPTEXTW, 0, reinterpret_cast<W::LParam>(&tool));
}

bool CTooltipBase::HasAreaFor(const IWidgetBase& widget) const
{
    for (const std::unique_ptr<TTArea>& area : m_areas)
        if (area->widget == &widget)
            return true;
    return false;
}

bool CTooltipBase::CreateInLightWidget(IWidgetBase& anchor)
{
    // The old control goes before AddArea, which would otherwise register the new area on it. This
    // also means that a missing parent returns false with the old control already gone.
    if (HasNativeHandle())
        DestroyNative();
    IWidget* parent = anchor.GetParentWidget();
    if (parent == nullptr)
        return false;
    if (!HasAreaFor(anchor))
        AddArea(anchor, m_defaultText.Get(), false);
    return CreateTooltipWindow(*parent);
}

bool CTooltipBase::CreateForWidget(IWidget& parent)
{
    parent.SetMouseSensitive(true);
    // The default text is handed over as the area's own, unowned text, so Register listens to its
    // changes. The null hover widget makes the area active from the start, so such a change
    // reaches the tool without any hover.
    if (!HasAreaFor(parent))
        m_areas.push_back(std::make_unique<TTArea>(*this, &parent, nullptr, m_defaultText.Get(), false));
    return CreateTooltipWindow(parent);
}

bool CTooltipBase::CreateTooltipWindow(IWidget& parent)
{
    if (HasNativeHandle())
        DestroyNative();
    Show(false);
    NativeControls::InitializeCommonControls();
    // TTS_ALWAYSTIP lets tips show while the owner window is inactive, and TTS_NOPREFIX keeps
    // ampersands in the text as they are.
    const std::uint32_t style =
        C::TTS_ALWAYSTIP | C::TTS_NOPREFIX | (m_style == kBalloonStyle ? C::TTS_BALLOON : 0u);
    // A tip floats over everything near the pointer: a popup owned by the
    // parent's top-level window rather than a child clipped by the parent.
    if (!CreateNativeControl(0, C::kTooltipClass, nullptr, W::WS_POPUP | style, nullptr))
        return false;
    SetOwnerHandle(GetNativeHandle(), parent.GetRootHandle());
    for (const std::unique_ptr<TTArea>& area : m_areas)
        Register(*area);
    // Only a font given through SetFont is sent. One that GetFont merely copied from an earlier
    // control leaves the flag unset, and the new control keeps its own.
    if (m_fontSet)
        NativeControls::SendFont(GetNativeHandle(), m_font.get());
    m_host = parent.GetNativeHandle();
    C::TOOLINFOW tool;
    // TTF_IDISHWND makes uId a window handle, so the tool is the host's whole client area.
    // TTF_TRANSPARENT passes mouse messages on the tip through to the window below.
    tool.uFlags = C::TTF_IDISHWND | C::TTF_TRANSPARENT;
    tool.hwnd = m_host;
    tool.uId = static_cast<std::uintptr_t>(m_host.Value());
    // A placeholder that stays until the default text below or a hovered area's text replaces it.
    tool.lpszText = kNoText;
    W::WindowSystem& system = W::WindowSystem::Instance();
    system.Send(GetNativeHandle(), C::TTM_ADDTOOLW, 0, reinterpret_cast<W::LParam>(&tool));
    // The update must follow TTM_ADDTOOLW, since it changes the text of a tool that already
    // exists.
    if (m_defaultText.Get() != nullptr)
        SetTipText(m_defaultText.Get()->GetValue());
    // Setting a maximum width is what lets the control break a tip into several lines.
    system.Send(GetNativeHandle(), C::TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
    return true;
}

void CTooltipBase::Register(TTArea& area)
{
    // Existing commands mark the widget as connected, so they are not connected twice. The text
    // connection below has no such mark and relies on Unregister having run before an area is
    // registered again.
    if (area.widget != nullptr && area.nativeEventCommand == nullptr)
    {
        area.nativeEventCommand = std::make_unique<Core::TArgCommand<CTooltipBase, const IEvent&>>(
            this, &CTooltipBase::OnWidgetNativeEvent);
        area.widget->GetNativeEventProvider().Connect(*area.nativeEventCommand);
    }
    if (area.hoverWidget != nullptr && area.mouseOverCommand == nullptr)
    {
        area.mouseOverCommand = std::make_unique<Core::TCommand<TTArea>>(&area, &TTArea::OnMouseOverChanged);
        // A light widget raises it when the pointer enters and when it leaves.
        area.hoverWidget->GetMouseLeaveEvent().Connect(*area.mouseOverCommand);
    }
    if (area.text.Get() != nullptr)
        area.text.Get()->GetValueChangedEvent().Connect(area);
}

void CTooltipBase::Unregister(TTArea& area, bool release)
{
    if (area.widget != nullptr)
    {
        // Each command is disconnected before it is freed, or the widget's event would keep a
        // pointer to a deleted command. Resetting them also lets Register connect anew.
        if (area.nativeEventCommand != nullptr)
            area.widget->GetNativeEventProvider().DisconnectAll(area.nativeEventCommand.get());
        if (area.mouseOverCommand != nullptr && area.hoverWidget != nullptr)
            area.hoverWidget->GetMouseLeaveEvent().DisconnectAll(area.mouseOverCommand.get());
        area.nativeEventCommand.reset();
        area.mouseOverCommand.reset();
    }
    else if (release)
    {
        area.nativeEventCommand.reset();
        area.mouseOverCommand.reset();
    }
    if (area.text.Get() != nullptr)
        area.text.Get()->GetValueChangedEvent().DisconnectAll(&area);
    // Comes after the disconnect because clearing an owned text deletes it. Without release the
    // text stays for the next creation.
    if (release)
        area.text.Set(nullptr, 0);
}

void CTooltipBase::OnDestroy(const IEvent& event)
{
    for (const std::unique_ptr<TTArea>& area : m_areas)
        Unregister(*area, false);
    CWidgetEventsTarget::OnDestroy(event);
}

void CTooltipBase::Activate(bool active)
{
    if (HasNativeHandle())
        W::WindowSystem::Instance().Send(GetNativeHandle(), C::TTM_ACTIVATE, active ? 1 : 0, 0);
}

void CTooltipBase::RelayMove()
{
    if (!HasNativeHandle())
        return;
    // The message names the host whichever widget the pointer is over, because the host is the
    // only tool the control knows.
    W::Message relayed;
    relayed.window = m_host;
    relayed.id = W::WM_MOUSEMOVE;
    // Every pointer move comes here: straight to the control's own procedure
    // (on this thread), without the widget's message handling on the way.
    if (W::WindowProcedure control = GetPreviousProcedure())
        control(GetNativeHandle(), C::TTM_RELAYEVENT, 0, reinterpret_cast<W::LParam>(&relayed));
}

void CTooltipBase::OnWidgetNativeEvent(const IEvent& event)
{
    switch (event.GetNativeEvent().GetMessage())
    {
    case W::WM_MOUSEMOVE: RelayMove(); break;
    case W::WM_LBUTTONDOWN:
    case W::WM_RBUTTONDOWN:
    case W::WM_MBUTTONDOWN:
        // With show-on-click off, a left press deactivates the control, moves relayed during the
        // press show nothing, and the release activates it again. With it on, the press activates
        // the control and relays a move at once, so the tip can come up for the press itself.
        if (m_showOnClick)
        {
            Activate(true);
            RelayMove();
        }
        else
        {
            Activate(false);
        }
        break;
    case W::WM_LBUTTONUP:
    case W::WM_RBUTTONUP:
    case W::WM_MBUTTONUP: Activate(true); break;
    case W::WM_MOUSELEAVE:
        // Switching off hides the tip; switching on again straight away leaves the control ready
        // for the next move.
        Activate(false);
        Activate(true);
        break;
    default: break;
    }
}

} // namespace Orvex::GUI::Widgets
