#pragma once

#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/Widgets/NativeControls.h"

#include <cstdint>

class IDropDownListEventsHandler;

namespace Orvex::GUI::Widgets
{

// A drop-down list over the layer's "ComboBox" control (pick one item, no
// typing). The items live in the control only: add them after Create. The
// control's selection notifications go to the owner's handler; a hidden
// list does not redraw until it is shown. GUI thread.
class CDropDownListWidgetBase : public CWidget
{
public:
    CDropDownListWidgetBase();
    ~CDropDownListWidgetBase() override;

    // The new item's index; -1 without a control.
    int AddString(const char* text);
    int GetCount() const;
    // -1 when nothing is selected.
    int GetSelectedIndex() const;
    // Selects without a notification.
    void SetSelectedIndex(int index);
    void InitStorage(int itemCount, int bytes);
    void ResetContent();
    void SetFont(const Graphics::IFont& font) { m_font.Set(font, GetNativeHandle()); }

    bool Create(IWidget& parent) override;
    void Show(bool shown) override;
    bool IsTransparent() const override { return true; }

    // Asked at every notification; null runs nothing.
    virtual IDropDownListEventsHandler* GetEventsHandler() = 0;

protected:
    void OnNativeEvent(INativeEvent& event) override;

private:
    std::intptr_t SendToControl(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) const;

    NativeControls::CControlFont m_font;
};

} // namespace Orvex::GUI::Widgets
