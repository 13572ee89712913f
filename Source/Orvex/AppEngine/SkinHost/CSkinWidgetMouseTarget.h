#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/GUI/CMouseTarget.h"

namespace Orvex::AppEngine
{

// The mouse handler of a skin's root light widget: every event goes on to
// the next target except clicks. A right click, or a left click with Ctrl
// held, runs the skin's context command: the right-click action when set,
// else the default context command. A plain left click does nothing. GUI
// thread only.
class CSkinWidgetMouseTarget : public GUI::CMouseTarget
{
public:
    // The next target is not owned.
    explicit CSkinWidgetMouseTarget(GUI::IMouseTarget* next);

    // A previous command that was owned and differs is deleted.
    void SetFirstCommand(Core::ICommand* command, bool owned);
    void SetSecondCommand(Core::ICommand* command, bool owned);
    Core::ICommand* GetFirstCommand() const { return m_first.Get(); }
    // The first command when set, else the second.
    Core::ICommand* GetContextCommand() const;

    void OnLeftClick(const GUI::IMouseEvent& event) override;
    void OnRightClick(const GUI::IMouseEvent& event) override;

private:
    Core::TOwnership<Core::ICommand> m_first;
    Core::TOwnership<Core::ICommand> m_second;
};

} // namespace Orvex::AppEngine
