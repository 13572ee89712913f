#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysStringEditBox.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/CWindow.h"

#include <cstdint>
#include <memory>

namespace Orvex::DataModel::GUIWidgets
{

// A small tool window holding one edit box over a model string, so that a
// string a skin only shows can be typed. It holds a capture of the string
// while its window exists, and closes itself when the text is committed with
// Enter, when the focus leaves it (from the edit box at once, from the
// window itself after the current message), and on Escape. The object outlives its window; its
// owner deletes it before opening the next one. Closings queued for a window
// that has gone since, or for a deleted dialog, do nothing. GUI thread only.
class CGUISysStringFineEditDialog : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    // The string is not owned and must outlive the dialog.
    explicit CGUISysStringFineEditDialog(ICaptureString* string);
    ~CGUISysStringFineEditDialog() override;

    // The edit box's width (110 by default), read when the window is made.
    void SetWidth(int width);
    CGUISysStringEditBox& GetEditBox() { return m_editBox; }

    bool Create(Platform::Windowing::WindowHandle owner) override { return CreateToolFrameWindow(owner); }
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    void HandleNativeEvent(GUI::INativeEvent& event) override;

    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    // Ends the capture begun at creation; not passed on.
    void OnDestroy(const GUI::IEvent& event) override;

private:
    class CQueuedClose;
    struct SLife
    {
        CGUISysStringFineEditDialog* dialog;
    };

    void Close();
    // The edit box lost the focus: gone to the dialog's own frame it stays.
    void CloseUnlessFocusInside();
    void CloseIfInactive();
    bool IsFocusInside() const;
    void DisconnectCommands();

    CGUISysStringEditBox m_editBox;
    Core::TCommand<CGUISysStringFineEditDialog> m_closeIfInactiveCommand;
    Core::TCommand<CGUISysStringFineEditDialog> m_closeCommand;
    Core::TCommand<CGUISysStringFineEditDialog> m_boxFocusCommand;
    ICaptureString* m_string;
    // Queued closings hold the token and the window they were meant for: the
    // window counter moves on when a window is made or starts to go.
    std::shared_ptr<SLife> m_life;
    std::uint32_t m_window = 0;
    bool m_windowLive = false;
};

} // namespace Orvex::DataModel::GUIWidgets
