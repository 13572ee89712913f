#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/Controls/CParamTextViewer.h"
#include "Orvex/GUI/Widgets/CDropDownListWidgetBase.h"
#include "Orvex/GUI/Widgets/IDropDownListEventsHandler.h"

namespace Orvex::DataModel::GUIWidgets
{

// A native drop-down list bound to a parameter. With fill items its items
// are the texts of the parameter's positions (the binding's positions count,
// formatted by the text viewer), refilled when the configuration or the text
// changes; the selection follows the parameter's value, and a pick writes the
// item's position. A pick with the mouse is one capture (begin, value, end);
// an arrow key on the closed list writes and ends. The skin connects the
// binding and the text viewer to the same parameter. GUI thread.
class CGUISysParamDropDownList : public GUI::Widgets::CDropDownListWidgetBase
{
public:
    explicit CGUISysParamDropDownList(ICaptureParam* param = nullptr, bool fillItems = true);
    ~CGUISysParamDropDownList() override;

    Controls::CParamControl& GetControl() { return m_control; }
    Controls::CParamTextViewer& GetTextViewer() { return m_textViewer; }

    bool Create(GUI::IWidget& parent) override;
    IDropDownListEventsHandler* GetEventsHandler() override { return &m_eventsHandler; }
    // Selects the item nearest to the parameter's position, then redraws.
    void InvalidateAll() override;

    // Remakes the items from the parameter; a list without items to fill, a
    // control or positions keeps what it has.
    void RefillItems();

private:
    class CEventsHandler final : public IDropDownListEventsHandler
    {
    public:
        explicit CEventsHandler(CGUISysParamDropDownList& list) : m_list(list) {}
        void OnSelEndOk() override;
        void OnSelChange(int index) override;
        void OnSelEndCancel() override;

        // Cleared while the list fills itself: its own selections write
        // nothing.
        bool active = true;

    private:
        CGUISysParamDropDownList& m_list;
    };

    // The item of a position among `count` items; one item is index 0.
    static int IndexOfPosition(double position, int count);

    Controls::CParamControl m_control;
    Controls::CParamTextViewer m_textViewer;
    Core::TCommand<CGUISysParamDropDownList> m_refillCommand;
    Core::TCommand<GUI::IWidgetBase> m_invalidateCommand;
    CEventsHandler m_eventsHandler;
    bool m_fillItems;
};

} // namespace Orvex::DataModel::GUIWidgets
