#pragma once

#include "Orvex/Core/C2DVector.h"
#include "Orvex/GUI/IMouseEvent.h"

namespace Orvex::GUI::Private
{

// A mouse event seen from another widget: the source's position moved by an
// offset, everything else the source's. The source is not owned and must
// outlive the copy (both live on the stack of one message's handling).
class CTranslatedMouseEvent final : public IMouseEvent
{
public:
    CTranslatedMouseEvent(const IMouseEvent& source, const Core::C2DVector& offset)
        : m_source(source), m_offset(offset)
    {
    }

    INativeEvent& GetNativeEvent() const override { return m_source.GetNativeEvent(); }
    Core::C2DPoint GetPosition() const override;
    bool IsKeyDown(std::int32_t modifier) const override { return m_source.IsKeyDown(modifier); }
    bool IsButtonDown(std::int32_t button) const override { return m_source.IsButtonDown(button); }
    bool IsAnyButtonDown() const override { return m_source.IsAnyButtonDown(); }

private:
    const IMouseEvent& m_source;
    Core::C2DVector m_offset;
};

} // namespace Orvex::GUI::Private
