/*
 * Shows a message box described by attributes and acts on the button chosen. The constructor
 * collects captions and action ids, Connect resolves the ids, and Execute shows the box, stores
 * the result and runs the matching action. One index links a button's caption, action id and
 * action, so these arrays have to stay in step.
 */
#include "Orvex/AppEngine/GUIActions/CShowMessageBoxAction.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/CMessageBox.h"
#include "Orvex/GUI/WindowHelpers.h"

#include <cstring>
#include <string>

namespace Orvex::AppEngine::GUIActions
{

namespace
{

// Exact texts only: any other style keeps the information kind.
int ReadStyle(const char* text)
{
    if (text == nullptr)
        return GUI::CMessageBox::kInformation;
    if (std::strcmp(text, "none") == 0)
        return GUI::CMessageBox::kNoIcon;
    if (std::strcmp(text, "error") == 0)
        return GUI::CMessageBox::kError;
    if (std::strcmp(text, "warning") == 0)
        return GUI::CMessageBox::kWarning;
    return GUI::CMessageBox::kInformation;
}

// Turns "button0", "button1" and so on into the index. The match is exact, so "Button1", an index
// of kMaxButtons or more, and a null text all give -1.
int ReadCloseButton(const char* text)
{
    for (int i = 0; text != nullptr && i < CShowMessageBoxAction::kMaxButtons; ++i)
    {
        if (std::string(text) == "button" + std::to_string(i))
            return i;
    }
    return -1;
}

// Index 1 with the suffix "_action_id" gives "button1_action_id"; without a suffix it is the
// caption's attribute.
std::string ButtonAttribute(int index, const char* suffix = "")
{
    return "button" + std::to_string(index) + suffix;
}

} // namespace

ICustomAction* CShowMessageBoxAction::Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    return new CShowMessageBoxAction(attributes);
}

CShowMessageBoxAction::CShowMessageBoxAction(const Containers::IConstNamedAttributes& attributes)
    : m_title(ReadText(attributes, "title")), m_message(ReadText(attributes, "message")),
      m_style(ReadStyle(attributes.GetAttribute("style"))), m_timeout(attributes.GetIntValue("timeout", -1)),
      m_closeButton(ReadCloseButton(attributes.GetAttribute("close_button"))),
      m_resultParamId(ReadText(attributes, "result_param_id"))
{
    for (int i = 0; i < kMaxButtons; ++i)
    {
        // Read for every index, but Connect looks up only those that belong to a listed caption.
        m_buttonActionIds[i] = ReadText(attributes, ButtonAttribute(i, "_action_id").c_str());
        // With captions for 0 and 2 only, the count stays at 1 after index 0, so index 2 no longer
        // equals it and is dropped.
        const char* caption = attributes.GetAttribute(ButtonAttribute(i).c_str());
        // The first missing button ends the list.
        if (caption != nullptr && m_buttonCount == i)
        {
            m_buttons[i] = caption;
            ++m_buttonCount;
        }
    }
}

bool CShowMessageBoxAction::Connect(IAppModelConnect& model)
{
    // Clears the pointers of an earlier connection before new ones are looked up.
    Disconnect();
    bool resolved = true;
    for (int i = 0; i < m_buttonCount; ++i)
        m_buttonActions[i] =
            Resolve<DataModel::Objects::IConstAction>(model, m_buttonActionIds[i], kActionKind, resolved);
    m_resultParam = Resolve<DataModel::ICaptureParam>(model, m_resultParamId, kWritableParameterKind, resolved);
    return resolved;
}

void CShowMessageBoxAction::Disconnect()
{
    for (auto& action : m_buttonActions)
        action = nullptr;
    m_resultParam = nullptr;
}

void CShowMessageBoxAction::Execute()
{
    GUI::CMessageBox::Descriptor box;
    box.owner = GUI::GetActiveTopWindow();
    box.text = m_message.GetString();
    box.title = m_title.GetString();
    box.icon = m_style;
    box.buttonCount = m_buttonCount;
    for (int i = 0; i < m_buttonCount; ++i)
        box.captions[i] = m_buttons[i].GetString();
    // Zero, a negative value or the default of -1 leaves the descriptor's own setting in place.
    if (m_timeout >= 1)
        box.autoCloseSeconds = m_timeout;

    int result = GUI::CMessageBox::Show(box);
    // With two buttons, 0 and 1 are kept, while -1 or 2 is replaced by the close button, itself
    // possibly -1. Without captions the limit is 1, so a result of 0 still counts as an answer.
    if (result < 0 || result >= (m_buttonCount > 0 ? m_buttonCount : 1))
        result = m_closeButton;
    // Written before the action runs, so that the action can already read the new result. It
    // receives -1 when no button applies.
    WriteParam(m_resultParam, result);
    // The close button may name an index beyond the captions. Connect leaves that entry null, so
    // the result is stored but no action runs.
    if (result >= 0 && result < kMaxButtons && m_buttonActions[result] != nullptr)
        m_buttonActions[result]->Execute();
}

} // namespace Orvex::AppEngine::GUIActions
