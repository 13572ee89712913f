/*
 * Provides the shared life cycle of windows filled by one skin widget. A derived OnCreate calls
 * BeginCreation, loads a skin and ends with ShowSkin, after which size events from the skin resize
 * the window's content. Closing from the skin takes two commands: the first, run inside the skin's
 * event, posts the second, which destroys the window later. Both reach the dialog through a weak
 * pointer to m_self, so they may outlive it.
 */
#include "Orvex/Audio/Plugin/SkinGUI/AppEngine/CSkinDialog.h"

#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIFactory.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/System/IThreadInvoker.h"

#include <string>

namespace Orvex::AppEngine
{

// One close on the window's queue; deleted by the invoker, run or not.
class CSkinDialog::CPostedClose : public Core::ICommand
{
public:
    // The count rises on construction and falls in the destructor rather than in Execute, so a
    // close dropped without running is counted down too.
    CPostedClose(const std::shared_ptr<CSkinDialog*>& dialog, const std::shared_ptr<int>& pending)
        : m_dialog(dialog), m_pending(pending)
    {
        ++*m_pending;
    }
    ~CPostedClose() override { --*m_pending; }
    CPostedClose(const CPostedClose&) = delete;
    CPostedClose& operator=(const CPostedClose&) = delete;

    void Execute() override
    {
        // The lock fails once the dialog's destructor has reset m_self, and the close then does
        // nothing.
        if (const std::shared_ptr<CSkinDialog*> dialog = m_dialog.lock())
            (*dialog)->CloseNow();
    }

private:
    std::weak_ptr<CSkinDialog*> m_dialog;
    std::shared_ptr<int> m_pending;
};

// The command of the skin's "CloseWindow": posts a close and returns.
class CSkinDialog::CCloseCommand : public Core::ICommand
{
public:
    // Keeps shares of the dialog's state and not the dialog itself, because the skin's model holds
    // this command and may release it late.
    explicit CCloseCommand(CSkinDialog& dialog) : m_dialog(dialog.m_self), m_pending(dialog.m_pendingCloses) {}

    void Execute() override
    {
        const std::shared_ptr<CSkinDialog*> dialog = m_dialog.lock();
        if (dialog)
            (*dialog)->GetThreadInvoker().InvokeAsync(new CPostedClose(dialog, m_pending), true);
    }

private:
    std::weak_ptr<CSkinDialog*> m_dialog;
    std::shared_ptr<int> m_pending;
};

// The pending count is shared, not a plain member, so a posted close deleted after the dialog can
// still decrement it.
CSkinDialog::CSkinDialog()
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()), m_productInfo("", "", "", "", ""),
      m_resizeCommand(this, &CSkinDialog::OnSkinResized), m_self(std::make_shared<CSkinDialog*>(this)),
      m_pendingCloses(std::make_shared<int>(0))
{
    m_skinWidget.GetSizeChangedEvent().Connect(m_resizeCommand);
}

CSkinDialog::~CSkinDialog()
{
    // Comes first, so a close that runs while the window is being destroyed below no longer finds
    // the dialog.
    m_self.reset();
    // Disconnected before the window goes, so a late size event cannot call OnSkinResized on a
    // dialog being torn down.
    m_skinWidget.GetSizeChangedEvent().DisconnectAll(&m_resizeCommand);
    DestroyNative();
}

void CSkinDialog::SetProductInfo(const DataModel::Objects::IConstProductInfo& info)
{
    m_productInfo = info;
}

void CSkinDialog::SetVariable(const char* name, const char* value)
{
    if (name != nullptr)
        m_skinWidget.GetSkinUIFactory().GetElementsHandler().GetModelFactory().SetConstant(
            name, value != nullptr ? value : "");
}

GUI::CWidgetBase* CSkinDialog::BeginCreation(const GUI::IWindowCreateEvent& event, const char* titlePrefix)
{
    SetCloseOnEscape(true);
    CWidgetEventsTarget::OnCreate(event);
    // Reset for each creation; otherwise a dialog opened again after a skin close would ignore
    // "CloseWindow".
    m_closing = false;
    const char* name = m_productInfo.GetName();
    SetTitle((std::string(titlePrefix) + (name != nullptr ? name : "")).c_str());
    auto* content = dynamic_cast<GUI::CWidgetBase*>(GetContent());
    if (content == nullptr)
        return nullptr;
    // A new action for each creation, added before the derived class loads its skin, so the skin
    // can find it by name.
    auto* close = new DataModel::Objects::CAction(new CCloseCommand(*this), true);
    m_skinWidget.GetDocument().GetModel().AddObject("CloseWindow",
                                                    static_cast<const DataModel::Objects::IConstAction*>(close),
                                                    nullptr, 1);
    return content;
}

bool CSkinDialog::ShowSkin(GUI::CWidgetBase& content)
{
    if (!m_skinWidget.Create(content))
        return false;
    // Applies the size once by hand, since the skin may have taken its size before the widget was
    // created.
    OnSkinResized();
    return true;
}

void CSkinDialog::OnDestroy(const GUI::IEvent& event)
{
    m_skinWidget.DestroyNative();
    CWidgetEventsTarget::OnDestroy(event);
}

void CSkinDialog::OnSkinResized()
{
    if (GUI::IWidget* content = GetContent())
        content->SetSize(m_skinWidget.GetSize());
}

void CSkinDialog::CloseNow()
{
    // A second close queued behind the first finds the window going.
    if (m_closing || !HasNativeHandle())
        return;
    // Set before the destruction, so a close that runs during it returns at the test above.
    m_closing = true;
    DestroyNative();
}

} // namespace Orvex::AppEngine
