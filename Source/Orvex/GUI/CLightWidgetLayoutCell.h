#pragma once

#include "Orvex/GUI/CObjectLayoutCell.h"

#include <cstdint>

namespace Orvex::GUI
{

class ILightWidget;

// The layout cell that places one light widget: arranging the cell moves,
// sizes, shows and hides the widget, and while layout is on a widget that
// changes its own size (a text measured again) changes the cell's requested
// size, or with enable resize its fixed size, and lays out again. The cells
// it holds place the widget's children, relative to the widget. The widget
// is not owned and must outlive the cell. GUI thread only.
class CLightWidgetLayoutCell : public CObjectLayoutCell
{
public:
    // Requested size: the widget's current size; automatic sizing off. The
    // cell means to show the widget when it is shown now.
    CLightWidgetLayoutCell(ILightWidget* widget, std::int32_t horizontalMargin, std::int32_t verticalMargin,
                           std::int32_t spacing, std::int32_t layoutType);

    // Whether the widget is meant to be shown: it is shown only while the
    // cell is displayed as well.
    virtual void SetVisible(bool visible);
    virtual bool IsVisible() const { return m_visible; }

    ILightWidget* GetWidget() const { return m_widget; }
    // The widget's own size changes fix the cell's size, even after a size
    // was requested from outside.
    void SetEnableResize(bool enable) { m_enableResize = enable; }
    bool GetEnableResize() const { return m_enableResize; }

    // A size requested from outside: the widget's own size no longer
    // supplies it.
    void SetRequestedSize(const Core::C2DSize& size) override;
    // The requested size from the widget unless one was requested from
    // outside, then the group's.
    void UpdateSize() override;

protected:
    bool FixesObjectSize() const override { return m_enableResize; }
    bool IgnoresObjectSize() const override { return m_explicitSize; }
    void ApplyVisibility() override;

private:
    bool m_enableResize = false;
    ILightWidget* m_widget;
    bool m_explicitSize = false;
    bool m_visible;
};

} // namespace Orvex::GUI
