/*
 * Samples the gradient at i / 4,095, so the first and last entries are its exact ends; a later
 * gradient change needs another Fill.
 */
#include "Orvex/DataModel/GUIWidgets/CGradientTable.h"

#include "Orvex/DataModel/Controls/CColorGradient.h"
#include "Orvex/DataModel/GUIWidgets/CColorCellBuffer.h"

namespace Orvex::DataModel::GUIWidgets
{

void CGradientTable::Fill(const Controls::CColorGradient& gradient, std::uint8_t alpha)
{
    for (std::size_t i = 0; i < kEntries; ++i)
        m_words[i] = CColorCellBuffer::Pixel(gradient, static_cast<double>(i) / (kEntries - 1), alpha);
}

} // namespace Orvex::DataModel::GUIWidgets
