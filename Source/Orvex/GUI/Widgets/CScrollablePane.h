#pragma once

#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/GUI/CKeyboardTarget.h"
#include "Orvex/GUI/CMouseTarget.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/Graphics/CColorDrawer.h"

#include <cstdint>

namespace Orvex::GUI::Widgets
{

// A native child widget that shows one content widget and scrolls it with
// the window's own scroll bars, the arrow and page keys and the mouse wheels
// (the vertical one and the horizontal one, or tilt).
// Scrolling moves the content's window (ScrollWindow) and repaints what it
// uncovers at once; the pane never lays its content out. The bars follow the
// content's size and the pane's client size. GUI thread only.
class CScrollablePane : public CWidget
{
public:
    CScrollablePane();
    // Lets the content go first (deleted when owned).
    ~CScrollablePane() override;

    CScrollablePane(const CScrollablePane&) = delete;
    CScrollablePane& operator=(const CScrollablePane&) = delete;

    // Makes the pane's own child window (clipping its children) inside the
    // parent.
    bool Create(IWidget& parent) override;

    // Shows the widget (null: nothing) at the top-left corner of the pane, as
    // the pane's child, and follows its size. The previous content is deleted
    // when it was owned (owned 1) and is not the new one; both bars go back to
    // their start.
    void SetContent(IWidget* content, std::int32_t owned);
    IWidget* GetContent() const { return m_content.Get(); }

    void ShowHorizontalScrollBar(bool show);
    void ShowVerticalScrollBar(bool show);
    // Pixels per line of the arrows, the arrow keys and the wheel (1 at
    // first).
    void SetHorizontalLineStep(int pixels) { m_horizontalLineStep = pixels; }
    void SetVerticalLineStep(int pixels) { m_verticalLineStep = pixels; }
    int GetHorizontalLineStep() const { return m_horizontalLineStep; }
    int GetVerticalLineStep() const { return m_verticalLineStep; }

    // Scrolls by whole lines (negative: towards the start), clamped to the
    // bar's range; nothing moves when the position stays.
    void ScrollHorizontally(int lines);
    void ScrollVertically(int lines);

    // CWidget
    Graphics::I2DGraphics* GetGraphics() override { return &m_background; }
    IMouseTarget& GetMouseTarget() override { return m_paneMouseTarget; }
    IKeyboardTarget& GetKeyboardTarget() override { return m_paneKeyboardTarget; }

protected:
    void OnNativeEvent(INativeEvent& event) override;

private:
    // The wheel scrolls the vertical bar, when there is one.
    class CPaneMouseTarget final : public CMouseTarget
    {
    public:
        CPaneMouseTarget(CScrollablePane& pane, IMouseTarget& next) : CMouseTarget(&next), m_pane(pane) {}
        void OnMouseWheel(const IMouseWheelEvent& event) override;

    private:
        CScrollablePane& m_pane;
    };

    // The arrow and page keys scroll the bar they belong to, when it is shown.
    class CPaneKeyboardTarget final : public CKeyboardTarget
    {
    public:
        CPaneKeyboardTarget(CScrollablePane& pane, IKeyboardTarget& next) : CKeyboardTarget(&next), m_pane(pane) {}
        void OnKeyDown(const IKeyEvent& event) override;
        bool WantsKey(const IKeyEvent& event) override;

    private:
        CScrollablePane& m_pane;
    };

    void OnContentSizeChanged();
    bool HasStyle(std::uint32_t bit) const;
    // Range 0..extent and page on both bars. A position the new range no
    // longer allows is pulled back by the window layer; the content follows
    // it, so the bars and the content never disagree.
    void ApplyBars(const Core::C2DSize& client);
    void ApplyBar(int bar, std::int32_t extent, std::int32_t page);
    // Writes the position, reads back what the bar allowed and scrolls the
    // client area by the difference; repainted at once when asked.
    void MoveBarTo(int bar, std::int64_t position, bool updateNow);
    void ScrollByDifference(int bar, std::int32_t oldPosition, std::int32_t newPosition, bool updateNow);
    void HandleScrollRequest(int bar, Platform::Windowing::WParam request);

    CPaneMouseTarget m_paneMouseTarget;
    CPaneKeyboardTarget m_paneKeyboardTarget;
    Graphics::CColorDrawer m_background;
    Core::C2DSize m_contentSize;
    int m_horizontalLineStep = 1;
    int m_verticalLineStep = 1;
    Core::TOwnership<IWidget> m_content{nullptr, 0};
    Core::TCommand<CScrollablePane> m_contentSizeCommand;
};

} // namespace Orvex::GUI::Widgets
