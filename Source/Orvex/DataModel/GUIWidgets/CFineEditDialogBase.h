#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/CWindow.h"

#include <cstdint>
#include <memory>

namespace Orvex::GUI::Widgets
{
class CTextEditBoxBase;
}

namespace Orvex::DataModel::GUIWidgets
{

// What the fine-edit dialogs share: a small tool window holding one edit box
// at its natural size, focused with its whole text selected, that closes
// itself when the text is committed with Enter, when the focus leaves the
// edit box for somewhere outside the window (at once), when the window itself
// loses the focus (after the current message) and on Escape. A closing queued
// for a window that has gone since, or for a deleted dialog, does nothing.
// The object outlives its window; the owner deletes it. Derived dialogs add
// what the window edits and call ReleaseWindow in their own destructor, while
// their members still exist. GUI thread only.
class CFineEditDialogBase : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    ~CFineEditDialogBase() override;

    // The edit box's width (110 by default), applied at once and again when
    // the window is made.
    void SetWidth(int width);

    bool Create(Platform::Windowing::WindowHandle owner) override { return CreateToolFrameWindow(owner); }
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    void HandleNativeEvent(GUI::INativeEvent& event) override;

protected:
    // The edit box is a member of the derived dialog: only its address is
    // kept here until the window is made.
    explicit CFineEditDialogBase(GUI::Widgets::CTextEditBoxBase& editBox);

    // The first steps of every creation: marks a new window, makes Escape
    // close it, passes the creation on and drops the connections of an
    // earlier window.
    void BeginWindowCreation(const GUI::IWindowCreateEvent& event);
    // Puts the edit box into the window's content widget, selected and
    // focused, and connects the closing commands; false without a content
    // widget.
    bool BuildContent();
    // For the derived destructor, while the edit box still exists: drops
    // queued closings and the connections, and destroys the window (its
    // OnDestroy runs then).
    void ReleaseWindow();
    // For the derived OnDestroy: queued closings of this window do nothing.
    void MarkWindowGone() { m_windowLive = false; }

private:
    class CQueuedClose;
    struct SLife
    {
        CFineEditDialogBase* dialog;
    };

    void Close();
    // The edit box lost the focus: gone to the dialog's own frame it stays.
    void CloseUnlessFocusInside();
    void CloseIfInactive();
    bool IsFocusInside() const;
    void DisconnectCommands();
    // The edit box is only reached once it exists: from SetWidth and when
    // the window is made.
    void ApplyWidth();

    GUI::Widgets::CTextEditBoxBase& m_editBox;
    Core::TCommand<CFineEditDialogBase> m_closeIfInactiveCommand;
    Core::TCommand<CFineEditDialogBase> m_closeCommand;
    Core::TCommand<CFineEditDialogBase> m_boxFocusCommand;
    // Queued closings hold the token and the window they were meant for: the
    // window counter moves on when a window is made or starts to go.
    std::shared_ptr<SLife> m_life;
    std::uint32_t m_window = 0;
    int m_width;
    bool m_windowLive = false;
};

} // namespace Orvex::DataModel::GUIWidgets
