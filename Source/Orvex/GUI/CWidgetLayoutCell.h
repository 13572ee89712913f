#pragma once

#include "Orvex/GUI/CObjectLayoutCell.h"

#include <cstdint>

namespace Orvex::GUI
{

class IWidget;

// The layout cell that places one native widget: arranging the cell moves,
// sizes, shows and hides the widget, and while layout is on a widget that
// changes its own size changes the cell's requested size (or its fixed size)
// and lays out again. The cell may hold cells of its own, placed inside the
// widget. The widget is not owned and must outlive the cell. GUI thread
// only.
class CWidgetLayoutCell : public CObjectLayoutCell
{
public:
    // Requested size: the widget's current size; automatic sizing off.
    CWidgetLayoutCell(IWidget* widget, std::int32_t horizontalMargin, std::int32_t verticalMargin,
                      std::int32_t spacing, std::int32_t layoutType);

    // Whether the widget is meant to be shown; with visibility managed it is
    // shown only while the cell is displayed as well.
    virtual void SetWidgetShown(bool shown);
    virtual bool IsWidgetShown() const { return m_widgetShown; }

    IWidget* GetWidget() const { return m_widget; }
    // The widget's own size changes set the cell's fixed size instead of its
    // requested size.
    void SetFollowWidgetSizeExactly(bool follow) { m_followExactly = follow; }
    // Arrangements move the widget to the cell's place (on by default).
    void SetMoveWidget(bool move) { m_moveWidget = move; }
    void SetManageVisibility(bool manage) { m_manageVisibility = manage; }
    // The requested size no longer follows the widget.
    void SetKeepRequestedSize(bool keep) { m_keepRequestedSize = keep; }
    // An object the cell's maker records on it; the cell does not use it.
    void SetBuilderContext(void* context) { m_builderContext = context; }
    void* GetBuilderContext() const { return m_builderContext; }

    // The requested size from the widget, then the group's; an automatic
    // axis adds the widget's frame right of and below its client area.
    void UpdateSize() override;

protected:
    bool FixesObjectSize() const override { return m_followExactly; }
    bool IgnoresObjectSize() const override { return m_keepRequestedSize; }
    void ApplyVisibility() override;
    bool MovesObject() const override { return m_moveWidget; }

private:
    bool m_followExactly = false;
    bool m_moveWidget = true;
    bool m_manageVisibility = true;
    IWidget* m_widget;
    void* m_builderContext = nullptr;
    bool m_keepRequestedSize = false;
    bool m_widgetShown;
};

} // namespace Orvex::GUI
