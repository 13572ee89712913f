#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CDoublePoint.h"
#include "Orvex/Layout/CLayoutCell.h"

#include <cstdint>

namespace Orvex::Layout::Testing
{

// A leaf of a given size that counts its arrangements and keeps where it was
// last put.
class CountingLeafCell final : public CLayoutCell
{
public:
    CountingLeafCell() = default;
    CountingLeafCell(std::int32_t width, std::int32_t height) { SetSize(Core::C2DSize(width, height)); }

    void SetSizeAndArrange(const Core::CDoublePoint& origin, const Core::C2DPoint& position) override
    {
        ++arrangements;
        lastOrigin = origin;
        CLayoutCell::SetSizeAndArrange(origin, position);
    }

    int arrangements = 0;
    Core::CDoublePoint lastOrigin;
};

} // namespace Orvex::Layout::Testing
