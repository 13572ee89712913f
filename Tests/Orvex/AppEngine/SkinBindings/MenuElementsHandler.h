#pragma once

// The menu elements of the skin binding tests, shared by the headless and
// the X11 cases.
#include "Orvex/AppEngine/SkinBindings/CPopupMenuWidget.h"
#include "SkinBindingsTestSupport.h"

#include <vector>

namespace SkinBindingsTest
{

using CMenuItemConnect = CSkinUIElementsHandlerBase::CMenuItemConnect;
using Orvex::AppEngine::CPopupMenuWidget;

// POPUP: a popup holder owned by the model, with its "<id>.Popup" and
// "<id>.item_selected"; MENU_ITEM and MENU_SEPARATOR inside it, inside an
// enclosing MENU_ITEM, or outside any menu.
class CMenuElementsHandler final : public CElementsTestHandlerBase
{
public:
    using CElementsTestHandlerBase::CElementsTestHandlerBase;

    CPopupMenuWidget* popup = nullptr;
    bool exposed = false;

protected:
    void RegisterElements(Orvex::AppEngine::CSkinParser& parser) override
    {
        parser.RegisterStartElementHandler("POPUP", this, &CMenuElementsHandler::StartPopup);
        parser.RegisterEndElementHandler("POPUP", this, &CMenuElementsHandler::EndPopup);
        parser.RegisterStartElementHandler("MENU_ITEM", this, &CMenuElementsHandler::StartItem);
        parser.RegisterEndElementHandler("MENU_ITEM", this, &CMenuElementsHandler::EndItem);
        parser.RegisterStartElementHandler("MENU_SEPARATOR", this, &CMenuElementsHandler::StartSeparator);
    }

private:
    bool StartPopup(const IConstNamedAttributes& attributes)
    {
        popup = new CPopupMenuWidget();
        GetModelInUse().AddConnection(popup, true);
        GetSkinUI().AddChildCapture(popup->GetCapture());
        m_inPopup = true;
        exposed = ExposePopupMenu(*popup, attributes);
        return exposed;
    }
    bool EndPopup()
    {
        m_inPopup = false;
        return true;
    }
    // Items inside an item name it as their parent and no popup.
    CMenuItemConnect* Add(const IConstNamedAttributes& attributes, bool separator)
    {
        CMenuItemConnect* parent = m_openItems.empty() ? nullptr : m_openItems.back();
        return AddMenuItem(nullptr, m_inPopup && parent == nullptr ? popup : nullptr, attributes, separator, parent);
    }
    bool StartItem(const IConstNamedAttributes& attributes)
    {
        CMenuItemConnect* item = Add(attributes, false);
        if (item == nullptr)
            return false;
        m_openItems.push_back(item);
        return true;
    }
    bool EndItem()
    {
        if (!m_openItems.empty())
            m_openItems.pop_back();
        return true;
    }
    bool StartSeparator(const IConstNamedAttributes& attributes)
    {
        return Add(attributes, true) != nullptr;
    }

    bool m_inPopup = false;
    std::vector<CMenuItemConnect*> m_openItems;
};

// Counts the events it is connected to.
struct CMenuCaptureCount final : Orvex::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

} // namespace SkinBindingsTest
