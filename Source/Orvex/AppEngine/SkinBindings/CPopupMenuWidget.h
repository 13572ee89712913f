#pragma once

#include "Orvex/Core/IDisconnect.h"
#include "Orvex/DataModel/Core/CCapture.h"
#include "Orvex/GUI/IChildCreate.h"

#include <memory>

namespace Orvex::GUI
{
class CPopupMenu;
class ILightWidget;
class IWindow;
} // namespace Orvex::GUI

namespace Orvex::AppEngine
{

class CDirectoryMenuBuilder;

// The holder of a skin's popup menu: the menu, the object it is shown from
// (set when the holder is created as a child of a widget, a light widget or
// a window) and a capture that spans the menu's display. GUI thread; the
// model owns the holder and disconnects it.
class CPopupMenuWidget final : public GUI::IChildCreate, public Core::IDisconnect
{
public:
    CPopupMenuWidget();
    ~CPopupMenuWidget() override;

    CPopupMenuWidget(const CPopupMenuWidget&) = delete;
    CPopupMenuWidget& operator=(const CPopupMenuWidget&) = delete;

    GUI::CPopupMenu& GetMenu() { return *m_menu; }
    Core::CCapture& GetCapture() { return m_capture; }

    // Each makes the parent the only host.
    bool AddChildCreatable(GUI::ICreatableWidget& parent) override;
    bool AddChildWidget(GUI::IWidget& parent) override;
    bool AddChildObject(GUI::IObject& parent) override;

    // Owned; the content of a FILE_SELECT_MENU, until static items replace it.
    void SetDirectoryBuilder(CDirectoryMenuBuilder* builder);
    CDirectoryMenuBuilder* GetDirectoryBuilder() const { return m_directoryBuilder.get(); }
    // A MENU_ITEM or MENU_SEPARATOR was built inside: the directory builder goes.
    void SetHasStaticItems();
    bool HasStaticItems() const { return m_hasStaticItems; }

    // Shows the menu at the pointer over the host, within one capture, and
    // returns when it closes (the choice's action has run). Without a host
    // the capture begins and ends and nothing shows. The holder may be
    // destroyed while the menu is open (the skin unloads from a chosen
    // action or a timer): Show then returns without touching it.
    void Show();

    // Hands the disconnection on to the menu's items.
    void Disconnect() override;

private:
    GUI::IWidget* FindHost() const;

    // Shared with a running Show, so that the menu outlives the holder until
    // its loop has returned.
    std::shared_ptr<GUI::CPopupMenu> m_menu;
    std::shared_ptr<bool> m_alive;
    Core::CCapture m_capture;
    GUI::IWidget* m_hostWidget = nullptr;
    GUI::ILightWidget* m_hostLightWidget = nullptr;
    GUI::IWindow* m_hostWindow = nullptr;
    std::unique_ptr<CDirectoryMenuBuilder> m_directoryBuilder;
    bool m_hasStaticItems = false;
};

} // namespace Orvex::AppEngine
