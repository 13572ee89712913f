/*
 * Holds the placement values of one child as plain members with inline getters, next to the event
 * that the setters notify. A table keeps its own copy for each cell, so a later change has to be
 * made on that stored copy, not on the object passed in.
 */
#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Layout/ILayoutOptions.h"

#include <cstdint>

namespace Orvex::Layout
{

// Centred on both axes, no explicit position, no relative size, no flex. A
// copy takes every value and a change event of its own without listeners.
class CLayoutOptions final : public ILayoutOptions
{
public:
    CLayoutOptions() = default;
    CLayoutOptions(const CLayoutOptions& other);
    CLayoutOptions& operator=(const CLayoutOptions& other);
    ~CLayoutOptions() override = default;

    void SetHAlign(std::int32_t align) override;
    std::int32_t GetHAlign() const override { return m_hAlign; }
    void SetVAlign(std::int32_t align) override;
    std::int32_t GetVAlign() const override { return m_vAlign; }
    void SetHPosition(std::int32_t x) override;
    std::int32_t GetHPosition() const override { return m_hPosition; }
    bool IsHPositionSet() const override { return m_hPositionSet; }
    void SetVPosition(std::int32_t y) override;
    std::int32_t GetVPosition() const override { return m_vPosition; }
    bool IsVPositionSet() const override { return m_vPositionSet; }
    void SetRelativeWidth(float fraction) override;
    double GetRelativeWidth() const override { return m_relativeWidth; }
    void SetRelativeHeight(float fraction) override;
    double GetRelativeHeight() const override { return m_relativeHeight; }
    void SetFlex(float flex) override;
    double GetFlex() const override { return m_flex; }
    // The reference is good only while these options exist.
    Core::IEventProvider& GetChangeEvent() override { return m_changeEvent; }

private:
    // A new value member has to be added here too, or copies will miss it.
    void CopyValues(const CLayoutOptions& other);

    std::int32_t m_hAlign = 1;
    std::int32_t m_vAlign = 1;
    // Counts only once m_hPositionSet is true, since 0 is also a valid explicit position.
    std::int32_t m_hPosition = 0;
    std::int32_t m_vPosition = 0;
    bool m_hPositionSet = false;
    bool m_vPositionSet = false;
    // A negative value means no relative size, while 0.0 is a real fraction and gives a size of 0.
    double m_relativeWidth = -1.0;
    double m_relativeHeight = -1.0;
    double m_flex = 0.0;
    Core::CEventProvider m_changeEvent;
};

} // namespace Orvex::Layout
