#pragma once

#include "Orvex/Core/ICommand.h"

#include <memory>
#include <vector>

namespace Orvex::GUI
{
class IButton;

// The default push button of a window: among the registered buttons, the one
// that last gained or lost the focus; Return presses it. Buttons are not
// owned; GUI thread only.
class CDefaultButtonManager
{
public:
    CDefaultButtonManager() = default;
    ~CDefaultButtonManager();
    CDefaultButtonManager(const CDefaultButtonManager&) = delete;
    CDefaultButtonManager& operator=(const CDefaultButtonManager&) = delete;

    void AddButton(IButton& button);
    // Forgets the button's registrations, and the default when it is that
    // button, without telling it: a button that goes before its window
    // leaves this way.
    void RemoveButton(IButton& button);
    // Registers a button not yet known; tells the previous default and the
    // new one. Null forgets the default without telling anybody.
    void SetDefaultButton(IButton* button);
    IButton* GetDefaultButton() const { return m_default; }
    // Disconnects and forgets every registration; the default stays.
    void Clear();
    std::size_t GetButtonCount() const { return m_buttons.size(); }

    class CButtonFocusCommand final : public Core::ICommand
    {
    public:
        CButtonFocusCommand(CDefaultButtonManager& manager, IButton& button) : m_manager(manager), m_button(button) {}
        void Execute() override;

    private:
        CDefaultButtonManager& m_manager;
        IButton& m_button;
    };

private:
    struct Registration
    {
        IButton* button;
        std::unique_ptr<CButtonFocusCommand> command;
    };
    IButton* m_default = nullptr;
    std::vector<Registration> m_buttons;
};

} // namespace Orvex::GUI
