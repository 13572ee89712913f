#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/IButton.h"
#include "Orvex/GUI/Widgets/NativeControls.h"

namespace Orvex::GUI::Widgets
{

// A push button over the layer's "Button" control. A click (mouse, Space,
// Enter on the focused button, Click) runs OnClicked, then the clicked
// event. The focused button is the window's default one (drawn so and
// pressed by Return); a window's default-button manager marks it through
// SetDefault. Text and font set before Create are applied by it. GUI thread.
class CButton : public CWidget, public IButton
{
public:
    CButton();
    ~CButton() override;

    // Stores the UTF-8 text and shows it on a live control.
    void SetText(const char* text);
    const char* GetText() const { return m_text.GetString(); }
    void SetFont(const Graphics::IFont& font) { m_font.Set(font, GetNativeHandle()); }
    Core::CEventProvider& GetClickedEvent() { return m_clickedEvent; }
    bool IsDefault() const { return m_default; }

    // A default button carries BS_DEFPUSHBUTTON.
    bool Create(IWidget& parent) override;

    // IButton
    void SetDefault(bool isDefault) override;
    void Click() override;

    // Lets the parent's background show around the rounded face.
    bool IsTransparent() const override { return true; }

protected:
    // Runs before the clicked event; nothing here.
    virtual void OnClicked() {}
    void OnNativeEvent(INativeEvent& event) override;

private:
    Core::CEventProvider m_clickedEvent;
    Core::CCharString m_text;
    bool m_default = false;
    NativeControls::CControlFont m_font;
};

} // namespace Orvex::GUI::Widgets
