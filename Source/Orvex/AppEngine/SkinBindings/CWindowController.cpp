#include "Orvex/AppEngine/SkinBindings/CWindowController.h"

#include "Orvex/DataModelProxies/CaptureValueConversion.h"
#include "Orvex/GUI/CWindowRoot.h"
#include "Orvex/GUI/ICreatableWindow.h"
#include "Orvex/GUI/IWindow.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Orvex::AppEngine
{

namespace
{

// A requested coordinate on the screen's integer grid: saturated so that the
// window's far edge (coordinate plus extent) still is an int32, which the
// window system computes.
std::int32_t ToScreenCoordinate(double position, std::int32_t extent)
{
    std::int32_t coordinate = 0;
    DataModel::ValueConversion::FromNumber(std::round(position), coordinate);
    const std::int32_t highest = std::numeric_limits<std::int32_t>::max() - std::max(extent, 0);
    return std::min(coordinate, highest);
}

} // namespace

CWindowController::CWindowController(GUI::IWindow* window)
    : m_window(window), m_closedHandler(this, &CWindowController::OnClosed),
      m_visibilityHandler(this, &CWindowController::OnVisibilityChanged),
      m_movedHandler(this, &CWindowController::OnMoved), m_deletedHandler(this, &CWindowController::OnWindowDeleted),
      m_focusHandler(this, &CWindowController::OnFocusChanged),
      m_opacityHandler(this, &CWindowController::OnOpacityChanged)
{
    // Nothing opens before the enclosing list opened the window.
    m_openList.SetOpen(false);
    if (m_window == nullptr)
        return;
    m_window->GetDestroyEvent().Connect(m_closedHandler);
    m_window->GetVisibilityChangedEvent().Connect(m_visibilityHandler);
    m_window->GetMoveEvent().Connect(m_movedHandler);
    m_window->GetFocusChangedEvent().Connect(m_focusHandler);
    m_window->GetOpacityChangedEvent().Connect(m_opacityHandler);
    m_windowRoot = dynamic_cast<GUI::CWindowRoot*>(m_window);
    if (m_windowRoot != nullptr)
        m_windowRoot->GetDeletedEvent().Connect(m_deletedHandler);
}

CWindowController::~CWindowController()
{
    Disconnect();
    m_openList.Clear();
}

void CWindowController::Disconnect()
{
    if (m_window == nullptr)
        return;
    m_window->GetDestroyEvent().DisconnectAll(&m_closedHandler);
    m_window->GetVisibilityChangedEvent().DisconnectAll(&m_visibilityHandler);
    m_window->GetMoveEvent().DisconnectAll(&m_movedHandler);
    m_window->GetFocusChangedEvent().DisconnectAll(&m_focusHandler);
    m_window->GetOpacityChangedEvent().DisconnectAll(&m_opacityHandler);
    if (m_windowRoot != nullptr)
        m_windowRoot->GetDeletedEvent().DisconnectAll(&m_deletedHandler);
    m_window = nullptr;
    m_windowRoot = nullptr;
}

void CWindowController::OnWindowDeleted()
{
    // The window is half destroyed: its providers go with it, nothing of it
    // is touched again.
    m_window = nullptr;
    m_windowRoot = nullptr;
    m_positioned = false;
}

bool CWindowController::HasNativeWindow() const
{
    return m_window != nullptr && m_window->HasNativeHandle();
}

bool CWindowController::OnOpen()
{
    m_opened = true;
    if (m_window == nullptr)
        return true;
    SetVisible(m_window->IsShown());
    // Not done without a native window: the next opening tries again.
    return HasNativeWindow();
}

void CWindowController::SetVisible(bool visible)
{
    if (m_window == nullptr)
        return;
    if (visible && m_opened)
    {
        if (!HasNativeWindow())
        {
            // Made hidden, without telling the model: the window shows below.
            // It gets back the owner its last native window had.
            m_followVisibility = false;
            m_window->Show(false);
            if (auto* creatable = dynamic_cast<GUI::ICreatableWindow*>(m_window))
            {
                Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
                creatable->Create(windows.IsWindow(m_owner) ? m_owner : Platform::Windowing::WindowHandle());
            }
            m_followVisibility = true;
        }
        m_openList.SetOpen(true);
        m_openList.ExecuteNext();
        if (HasNativeWindow())
        {
            m_owner = Platform::Windowing::WindowSystem::Instance().GetOwner(m_window->GetNativeHandle());
            // The native children and owned windows queued in this window.
            m_openList.Execute();
            m_positioned = true;
            Place(true);
        }
    }
    if (m_window == nullptr)
        return;
    if (HasNativeWindow())
        m_window->SetOwnerDisabled(visible && m_modal);
    // Only a window that was shown is closed by hiding it: one that starts
    // hidden keeps the position it was given for its first show.
    const bool closing = !visible && m_window->IsShown();
    m_window->Show(visible);
    if (closing && m_resetPositionOnClose)
        StorePositions(kNoPosition, kNoPosition);
}

bool CWindowController::IsVisible() const
{
    return m_window != nullptr && m_window->IsShown();
}

bool CWindowController::HasFocus() const
{
    return m_window != nullptr && m_window->HasFocus();
}

void CWindowController::SetFocus(bool focus)
{
    if (m_window != nullptr)
        m_window->SetFocus(focus);
}

float CWindowController::GetOpacity() const
{
    return m_window != nullptr ? m_window->GetOpacity() : 1.0f;
}

void CWindowController::SetOpacity(float opacity)
{
    if (m_window != nullptr)
        m_window->SetOpacity(opacity);
}

const char* CWindowController::GetTitle() const
{
    const char* title = m_window != nullptr ? m_window->GetTitle() : nullptr;
    return title != nullptr ? title : "";
}

void CWindowController::SetTitle(const char* title)
{
    if (m_window != nullptr)
        m_window->SetTitle(title != nullptr ? title : "");
}

void CWindowController::SetModal(bool modal)
{
    if (modal == m_modal)
        return;
    m_modal = modal;
    if (HasNativeWindow())
        m_window->SetOwnerDisabled(m_modal && m_window->IsShown());
}

void CWindowController::SetHPosition(double x)
{
    if (std::isnan(x) || x == m_hPosition)
        return;
    m_hPosition = x;
    // A moved window publishes where it really went.
    if (!ApplyPositionIfShown())
        m_hPositionChanged.Notify();
}

void CWindowController::SetVPosition(double y)
{
    if (std::isnan(y) || y == m_vPosition)
        return;
    m_vPosition = y;
    if (!ApplyPositionIfShown())
        m_vPositionChanged.Notify();
}

bool CWindowController::ApplyPositionIfShown()
{
    if (!m_opened || !HasNativeWindow() || !m_window->IsShown())
        return false;
    ApplyPosition();
    return true;
}

void CWindowController::ApplyPosition()
{
    Place(false);
}

void CWindowController::Place(bool keepOnScreen)
{
    if (!HasNativeWindow())
        return;
    const Platform::Windowing::WindowHandle handle = m_window->GetNativeHandle();
    m_placing = true;
    if (m_hPosition == kNoPosition || m_vPosition == kNoPosition)
        GUI::CenterWindow(handle);
    Core::C2DPoint position = GUI::GetWindowPosition(handle);
    const Core::C2DSize size = GUI::GetWindowOuterSize(handle);
    // Positions are never NaN here: the setters refuse them.
    if (m_hPosition != kNoPosition)
        position.x = ToScreenCoordinate(m_hPosition, size.width);
    if (m_vPosition != kNoPosition)
        position.y = ToScreenCoordinate(m_vPosition, size.height);
    if (keepOnScreen)
        position = GUI::ClampToVirtualScreen(Core::C2DRectangle(position, size));
    m_window->SetPosition(position);
    m_placing = false;
    FollowWindowPosition();
}

void CWindowController::OnClosed()
{
    // Everything the window opened goes with its native window and is made
    // again at the next show. The window itself waits for the enclosing list
    // to open it again: a show before that (a model write while the skin's
    // main window is gone) makes no native window of its own.
    m_openList.Reset();
    m_openList.SetOpen(false);
    m_opened = false;
    m_positioned = false;
    m_followVisibility = true;
}

void CWindowController::OnMoved()
{
    if (!m_placing)
        FollowWindowPosition();
}

void CWindowController::FollowWindowPosition()
{
    if (!m_positioned || !HasNativeWindow())
        return;
    const Core::C2DPoint position = GUI::GetWindowPosition(m_window->GetNativeHandle());
    StorePositions(position.x, position.y);
}

void CWindowController::StorePositions(double x, double y)
{
    // Both stored before either event: a listener reads the pair as it is.
    const bool xChanged = x != m_hPosition;
    const bool yChanged = y != m_vPosition;
    m_hPosition = x;
    m_vPosition = y;
    if (xChanged)
        m_hPositionChanged.Notify();
    if (yChanged)
        m_vPositionChanged.Notify();
}

void CWindowController::OnVisibilityChanged()
{
    if (m_window == nullptr)
        return;
    if (!m_window->IsShown() && m_resetPositionOnClose)
        StorePositions(kNoPosition, kNoPosition);
    if (m_followVisibility)
        m_visibilityChanged.Notify();
}

} // namespace Orvex::AppEngine
