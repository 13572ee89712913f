#pragma once

#include "Orvex/AppEngine/SkinHost/CGUISkinWidget.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CProductInfo.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/CWindow.h"

#include <memory>

namespace Orvex::GUI
{
class CWidgetBase;
}

namespace Orvex::AppEngine
{

// What the skin-based dialogs share: a top-level window whose content is one
// skin widget, the window following the skin's size, product texts for the
// title and the skin's variables, and the skin's "CloseWindow" action.
//
// "CloseWindow" never destroys the window inside the skin's event that runs
// it: it posts the destruction to the window's thread. A close that comes
// after another (a double click on a button bound to it) or after the dialog
// itself is gone does nothing. GUI thread only.
class CSkinDialog : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    ~CSkinDialog() override;
    CSkinDialog(const CSkinDialog&) = delete;
    CSkinDialog& operator=(const CSkinDialog&) = delete;

    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    // The skin widget's window goes first, its controls with it, while the
    // window it sits in is still whole.
    void OnDestroy(const GUI::IEvent& event) override;

    // Replaces the product texts by a copy.
    void SetProductInfo(const DataModel::Objects::IConstProductInfo& info);
    const DataModel::Objects::CProductInfo& GetProductInfo() const { return m_productInfo; }
    // A markup variable of the skins loaded from now on.
    void SetVariable(const char* name, const char* value);
    CGUISkinWidget& GetSkinWidget() { return m_skinWidget; }
    // The closes posted and not yet run (tests).
    int GetPendingCloses() const { return *m_pendingCloses; }

protected:
    CSkinDialog();

    // The first steps of every creation: Escape closes the window, the base
    // handling runs, the title is the prefix and the product's name, and the
    // skin's model gets "CloseWindow". The window's content object, or null
    // (creation then fails).
    GUI::CWidgetBase* BeginCreation(const GUI::IWindowCreateEvent& event, const char* titlePrefix);
    // The loaded skin widget as the content's child; whether it was made.
    bool ShowSkin(GUI::CWidgetBase& content);

private:
    class CPostedClose;
    class CCloseCommand;

    void OnSkinResized();
    // Run by a posted close while the dialog lives.
    void CloseNow();

    DataModel::Objects::CProductInfo m_productInfo;
    Core::TCommand<CSkinDialog> m_resizeCommand;
    CGUISkinWidget m_skinWidget;
    // What posted closes hold instead of the dialog: empty once it is gone.
    std::shared_ptr<CSkinDialog*> m_self;
    std::shared_ptr<int> m_pendingCloses;
    bool m_closing = false;
};

} // namespace Orvex::AppEngine
