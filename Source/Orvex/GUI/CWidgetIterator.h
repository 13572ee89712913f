#pragma once

#include "Orvex/Containers/IIterator.h"
#include "Platform/Windowing/WindowHandle.h"

namespace Orvex::GUI
{
class CWidgetBase;
class IWidget;

// Walks the native child windows of a widget and yields their widgets.
// Through IConstIterator the walk goes from the bottom of the z-order to the
// top; FirstFromTop and NextDown go the other way. Without createAdapters
// windows that carry no framework widget are skipped. A window that is gone
// on the way ends the walk.
class CWidgetIterator final : public Containers::IIterator<IWidget>
{
public:
    CWidgetIterator(IWidget* parent, bool createAdapters);

    void FirstFromTop();
    void NextDown();

    bool IsDone() const override { return m_current == nullptr; }
    void SetDone() override { m_current = nullptr; }
    void First() override;
    void Next() override;
    IWidget* GetValue() const override;

private:
    // The first widget from the window on, following the relation.
    CWidgetBase* FindFrom(Platform::Windowing::WindowHandle window, unsigned relation) const;

    IWidget* m_parent;
    CWidgetBase* m_current = nullptr;
    bool m_createAdapters;
};

} // namespace Orvex::GUI
