#pragma once

#include "Orvex/Core/TIReturnCommand.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWindow.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IWindow.h"

namespace Orvex::AppEngine
{

// The deferred creation of a native widget that a skin element made while
// its window had no native window yet: run by the window's open list, it
// makes the widget's native child inside the parent (a light widget's host,
// a native widget or a top-level window, by T) and puts it just above the
// sibling built before it, or at the back. Answers whether the native child
// was made; a false answer leaves the entry pending for the next open.
// Neither the widget, the parent nor the sibling is owned. GUI thread only.
template <typename T>
class TOpenWidgetCommand : public Core::TIReturnCommand<bool>
{
public:
    TOpenWidgetCommand(GUI::CWidget& widget, T& parent, GUI::IWidget* sibling)
        : m_widget(widget), m_parent(parent), m_sibling(sibling)
    {
    }

    bool Execute() override
    {
        if (!Attach(m_parent))
            return false;
        if (m_sibling != nullptr)
            m_widget.PlaceAbove(*m_sibling);
        else
            m_widget.SendToBack();
        return true;
    }

private:
    bool Attach(GUI::ILightWidget& parent) { return m_widget.CreateInLightWidget(parent); }
    bool Attach(GUI::IWidget& parent) { return m_widget.AddChildWidget(parent); }
    bool Attach(GUI::IWindow& parent) { return m_widget.AddChildObject(parent); }

    GUI::CWidget& m_widget;
    T& m_parent;
    GUI::IWidget* m_sibling;
};

// The deferred owning of a skin window by the object it was declared in:
// the native window is made owned by the parent's top-level window. Answers
// whether that succeeded. Nothing is owned. GUI thread only.
template <typename T>
class TOpenWindowCommand : public Core::TIReturnCommand<bool>
{
public:
    TOpenWindowCommand(GUI::CWindow& window, T& parent) : m_window(window), m_parent(parent) {}

    bool Execute() override { return m_window.AddChild(m_parent); }

private:
    GUI::CWindow& m_window;
    T& m_parent;
};

} // namespace Orvex::AppEngine
