/*
 * Follows the focus to pick a window's default button. AddButton connects one command per
 * registration to the button's focus event; when the event fires, the command calls
 * SetDefaultButton, which moves the marking from the old default to the new. Registered buttons
 * must still be alive when they are removed or the manager is cleared or destroyed, because these
 * paths call into them.
 */
#include "Orvex/GUI/CDefaultButtonManager.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/GUI/IButton.h"

#include <algorithm>

namespace Orvex::GUI
{

CDefaultButtonManager::~CDefaultButtonManager()
{
    Clear();
}

void CDefaultButtonManager::CButtonFocusCommand::Execute()
{
    m_manager.SetDefaultButton(&m_button);
}

void CDefaultButtonManager::AddButton(IButton& button)
{
    // Adding a button twice makes two registrations; RemoveButton drops both.
    auto command = std::make_unique<CButtonFocusCommand>(*this, button);
    button.GetFocusChangedEvent().Connect(command.get());
    m_buttons.push_back(Registration{&button, std::move(command)});
}

void CDefaultButtonManager::RemoveButton(IButton& button)
{
    // Disconnect before erasing, since erasing destroys the command that was connected.
    for (Registration& entry : m_buttons)
        if (entry.button == &button)
            button.GetFocusChangedEvent().DisconnectAll(entry.command.get());
    m_buttons.erase(std::remove_if(m_buttons.begin(), m_buttons.end(),
                                   [&button](const Registration& entry) { return entry.button == &button; }),
                    m_buttons.end());
    if (m_default == &button)
        m_default = nullptr;
}

void CDefaultButtonManager::SetDefaultButton(IButton* button)
{
    if (button != nullptr)
    {
        const bool known = std::any_of(m_buttons.begin(), m_buttons.end(),
                                       [button](const Registration& entry) { return entry.button == button; });
        if (!known)
            AddButton(*button);
        // Choosing the current default again sends it false, then true.
        if (m_default != nullptr)
            m_default->SetDefault(false);
        button->SetDefault(true);
    }
    m_default = button;
}

void CDefaultButtonManager::Clear()
{
    for (Registration& entry : m_buttons)
        entry.button->GetFocusChangedEvent().DisconnectAll(entry.command.get());
    m_buttons.clear();
}

} // namespace Orvex::GUI
