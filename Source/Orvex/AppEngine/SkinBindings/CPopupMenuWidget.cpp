/*
 * Records one parent as the menu's host, whatever kind of object it is, and later tracks the menu
 * over the widget reached from that host. Each AddChild call writes all three host pointers, so
 * the last parent wins. Show runs the menu's loop on shared copies and reads the flag that the
 * destructor clears, which tells it whether the holder died while the menu was open.
 */
#include "Orvex/AppEngine/SkinBindings/CPopupMenuWidget.h"

#include "Orvex/AppEngine/GUIActions/CDirectoryMenuBuilder.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/ICreatableWidget.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IWindow.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::AppEngine
{

CPopupMenuWidget::CPopupMenuWidget()
    : m_menu(std::make_shared<GUI::CPopupMenu>()), m_alive(std::make_shared<bool>(true))
{
}

CPopupMenuWidget::~CPopupMenuWidget()
{
    *m_alive = false;
}

bool CPopupMenuWidget::AddChildCreatable(GUI::ICreatableWidget& parent)
{
    return AddChildWidget(parent);
}

bool CPopupMenuWidget::AddChildWidget(GUI::IWidget& parent)
{
    m_hostWidget = &parent;
    m_hostLightWidget = nullptr;
    m_hostWindow = nullptr;
    return true;
}

bool CPopupMenuWidget::AddChildObject(GUI::IObject& parent)
{
    m_hostWidget = nullptr;
    m_hostLightWidget = dynamic_cast<GUI::ILightWidget*>(&parent);
    // A light widget wins over a window, and a plain widget is tried last. A parent that is none
    // of these leaves no host, yet the call still answers true.
    m_hostWindow = m_hostLightWidget == nullptr ? dynamic_cast<GUI::IWindow*>(&parent) : nullptr;
    if (m_hostLightWidget == nullptr && m_hostWindow == nullptr)
        m_hostWidget = dynamic_cast<GUI::IWidget*>(&parent);
    return true;
}

void CPopupMenuWidget::SetDirectoryBuilder(CDirectoryMenuBuilder* builder)
{
    m_directoryBuilder.reset(builder);
}

void CPopupMenuWidget::SetHasStaticItems()
{
    m_hasStaticItems = true;
    m_directoryBuilder.reset();
}

GUI::IWidget* CPopupMenuWidget::FindHost() const
{
    if (m_hostWidget != nullptr)
        return m_hostWidget;
    if (m_hostLightWidget != nullptr)
        return m_hostLightWidget->GetParentWidget();
    return m_hostWindow != nullptr ? m_hostWindow->GetContent() : nullptr;
}

void CPopupMenuWidget::Show()
{
    m_capture.BeginCapture();
    if (GUI::IWidget* host = FindHost())
    {
        // Both copies are taken before the loop starts, because the members may no longer exist
        // when TrackForWidget returns.
        const std::shared_ptr<bool> alive = m_alive;
        const std::shared_ptr<GUI::CPopupMenu> menu = m_menu;
        const Platform::Windowing::Point cursor = Platform::Windowing::WindowSystem::Instance().GetCursorPos();
        menu->TrackForWidget(host, Core::C2DPoint(cursor.x, cursor.y));
        // The capture was destroyed with the holder, so EndCapture must not be reached.
        if (!*alive)
            return;
    }
    m_capture.EndCapture();
}

void CPopupMenuWidget::Disconnect()
{
    m_menu->DisconnectItems(true);
    if (m_directoryBuilder != nullptr)
        m_directoryBuilder->Disconnect();
}

} // namespace Orvex::AppEngine
