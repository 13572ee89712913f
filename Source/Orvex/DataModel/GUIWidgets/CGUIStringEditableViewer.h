#pragma once

#include "Orvex/DataModel/Controls/CStringControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysStringFineEditDialog.h"
#include "Orvex/DataModel/GUIWidgets/TTextViewerWidget.h"
#include "Orvex/GUI/CMouseTarget.h"

#include <memory>

namespace Orvex::DataModel::GUIWidgets
{

// The skin's TEXT_FIELD: a model string's text that a left click edits in a
// small window at the mouse (one window per field: the next click replaces
// it) and a right press puts back to the string's default text in one
// capture. Without a string the window still opens, over nothing. The
// string is not owned. GUI thread only.
class CGUIStringEditableViewer : public TTextViewerWidget<Controls::CStringControl>
{
public:
    class CMouseEvents final : public GUI::CMouseTarget
    {
    public:
        CMouseEvents(GUI::IMouseTarget* next, CGUIStringEditableViewer& owner) : CMouseTarget(next), m_owner(owner) {}

        void SetEditOnClick(bool onClick) { m_editOnClick = onClick; }
        // The window opened last, or null.
        CGUISysStringFineEditDialog* GetDialog() const { return m_dialog.get(); }

        void OnLeftClick(const GUI::IMouseEvent& event) override;
        void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
        // Not passed on: the press is the reset.
        void OnRightButtonDown(const GUI::IMouseEvent& event) override;

    private:
        void OpenEditor(const GUI::IMouseEvent& event);

        CGUIStringEditableViewer& m_owner;
        std::unique_ptr<CGUISysStringFineEditDialog> m_dialog;
        bool m_editOnClick = true;
    };

    // With auto size the drawer follows the text in width and height.
    CGUIStringEditableViewer(ICaptureString* string, bool transparentBackground, bool autoSize);
    ~CGUIStringEditableViewer() override;

    CMouseEvents& GetMouseEvents() { return m_mouseEvents; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseEvents; }

private:
    CMouseEvents m_mouseEvents;
};

} // namespace Orvex::DataModel::GUIWidgets
