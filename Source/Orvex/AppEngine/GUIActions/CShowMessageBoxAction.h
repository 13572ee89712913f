#pragma once

#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"
#include "Orvex/AppEngine/SkinModel/TCustomActionFactory.h"

namespace Orvex::DataModel::Objects
{
class IConstAction;
}

namespace Orvex::AppEngine::GUIActions
{

// "DisplayMessageBox": shows a modal message box over the active window with
// up to four buttons, writes the answer (the button's index, or the
// `close_button` value when the box closed otherwise, -1 by default) to the
// result parameter, then runs the action of the chosen button. GUI thread;
// the box runs its own modal loop inside Execute.
class CShowMessageBoxAction final : public CGUIActionBase
{
public:
    static constexpr const char* kTypeName = "DisplayMessageBox";
    static constexpr int kMaxButtons = 4;

    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);
    explicit CShowMessageBoxAction(const Containers::IConstNamedAttributes& attributes);

    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    Core::CCharString m_title;
    Core::CCharString m_message;
    int m_style = 1;
    int m_timeout = -1;
    // The consecutive buttons from button0 on.
    int m_buttonCount = 0;
    Core::CCharString m_buttons[kMaxButtons];
    Core::CCharString m_buttonActionIds[kMaxButtons];
    int m_closeButton = -1;
    Core::CCharString m_resultParamId;

    DataModel::Objects::IConstAction* m_buttonActions[kMaxButtons] = {};
    DataModel::ICaptureParam* m_resultParam = nullptr;
};

using CShowMessageBoxActionFactory = TCustomActionFactory<CShowMessageBoxAction>;

} // namespace Orvex::AppEngine::GUIActions
