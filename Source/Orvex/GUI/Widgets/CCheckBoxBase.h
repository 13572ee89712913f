#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/GUI/CWidget.h"

namespace Orvex::GUI
{
class IButtonEventsHandler;
}

namespace Orvex::GUI::Widgets
{

// A check box over the layer's "Button" control in automatic check box
// style, optionally drawn as a push button. The control toggles its state
// before it reports the click; the box then runs its owner's handler and
// notifies the clicked event, so both read the new state. It always uses
// the stock GUI font. The label and the check state live in the control
// only: set them after Create. GUI thread.
class CCheckBoxBase : public CWidget
{
public:
    CCheckBoxBase();
    ~CCheckBoxBase() override;

    // Applied at once to a live control (at its next paint), else by Create.
    void SetPushLike(bool pushLike);
    bool IsPushLike() const { return m_pushLike; }
    bool IsChecked() const;
    void SetChecked(bool checked);
    // Stores the UTF-8 label and shows it on a live control; Create does
    // not apply a stored label.
    void SetText(const char* text);
    Core::CEventProvider& GetClickedEvent() { return m_clickedEvent; }

    bool Create(IWidget& parent) override;

    // Asked at every click; null runs no handler.
    virtual IButtonEventsHandler* GetEventsHandler() = 0;

protected:
    void OnNativeEvent(INativeEvent& event) override;

private:
    Core::CEventProvider m_clickedEvent;
    Core::CCharString m_label;
    bool m_pushLike = false;
};

} // namespace Orvex::GUI::Widgets
