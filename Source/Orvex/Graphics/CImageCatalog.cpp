/*
 * Holds one owned element or null per slot and passes drawing, size and hit questions on to it.
 * GetElement does the range check for these, so a bad index and an empty slot are treated alike.
 * The setters fill a slot through Replace, which frees the element that was there.
 */
#include "Orvex/Graphics/CImageCatalog.h"

#include "Orvex/Graphics/CImageElement.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/ISharedBitmap.h"

#include <algorithm>

namespace Orvex::Graphics
{

// A negative count is raised to 0 before the cast, which would otherwise turn -1 into a huge size.
CImageCatalog::CImageCatalog(int count) : m_elements(static_cast<std::size_t>(std::max(0, count)), nullptr) {}

CImageCatalog::~CImageCatalog()
{
    for (CImageElement* element : m_elements)
        delete element;
}

CImageElement* CImageCatalog::GetElement(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_elements[static_cast<std::size_t>(index)];
}

// Owns the element from the call on, even for a bad index, where it is deleted. It must not be the
// element already in the slot, as that one is deleted first.
void CImageCatalog::Replace(int index, CImageElement* element)
{
    if (index < 0 || index >= GetCount())
    {
        delete element;
        return;
    }
    CImageElement*& slot = m_elements[static_cast<std::size_t>(index)];
    delete slot;
    slot = element;
}

const ISharedBitmap* CImageCatalog::GetImage(int index) const
{
    CImageElement* element = GetElement(index);
    return element != nullptr ? &element->GetPicture() : nullptr;
}

Core::C2DSize CImageCatalog::GetImageSize(int index) const
{
    CImageElement* element = GetElement(index);
    return element != nullptr ? element->GetPicture().GetSize() : Core::C2DSize();
}

Core::C2DSize CImageCatalog::GetMaxImageSize() const
{
    Core::C2DSize largest;
    for (int i = 0; i < GetCount(); ++i)
    {
        const Core::C2DSize size = GetImageSize(i);
        largest.width = std::max(largest.width, size.width);
        largest.height = std::max(largest.height, size.height);
    }
    return largest;
}

bool CImageCatalog::HitTest(int index, const Core::C2DPoint& point, float threshold,
                            const Core::C2DPoint& origin) const
{
    CImageElement* element = GetElement(index);
    if (element == nullptr)
        return false;
    const Core::C2DPoint p(point.x - origin.x, point.y - origin.y);
    const ISharedBitmap* mask = element->GetMouseMask();
    // With a mouse mask, the mask's size bounds the hit, not the picture's.
    const Core::C2DSize size = mask != nullptr ? mask->GetSize() : element->GetPicture().GetSize();
    if (p.x < 0 || p.y < 0 || p.x >= size.width || p.y >= size.height)
        return false;
    if (mask == nullptr)
        return true;
    const Core::CRGBColor color = GetPixelColor(*mask, p);
    // Green counts double: (200, 100, 0) gives (200 + 200 + 0) / 4 = 100, about 0.39 of full,
    // which hits at threshold 0.3 but not at 0.5. The comparison is strict, so a black pixel
    // misses at threshold 0.
    const int luminance = (color.red + 2 * color.green + color.blue) / 4;
    return threshold < static_cast<float>(luminance) * (1.0f / 255.0f);
}

bool CImageCatalog::HasAlpha(int index) const
{
    CImageElement* element = GetElement(index);
    return element == nullptr || element->HasAlpha();
}

bool CImageCatalog::IsSameImage(int index1, int index2) const
{
    const ISharedBitmap* first = GetImage(index1);
    const ISharedBitmap* second = GetImage(index2);
    // An empty entry is not the same as another empty one, nor even as itself.
    return first != nullptr && second != nullptr && first->GetNativeHandle() == second->GetNativeHandle();
}

void CImageCatalog::SetAlphaImage(int index, const ISharedBitmap& picture, const ISharedBitmap* mouseMask,
                                  int opacity)
{
    // Checked here so that no element is built for a bad index. The old element is deleted only
    // inside Replace, so a picture taken from this slot is still alive while the new element is
    // built from it.
    if (index < 0 || index >= GetCount())
        return;
    Replace(index, new CAlphaImageElement(picture, mouseMask, opacity));
}

void CImageCatalog::SetNormalImage(int index, const ISharedBitmap& picture, const ISharedBitmap* mouseMask)
{
    if (index < 0 || index >= GetCount())
        return;
    Replace(index, new CNormalImageElement(picture, mouseMask));
}

void CImageCatalog::DrawPart(int index, IDrawSurface& surface, const Core::CDoubleRectangle& source,
                             const Core::CDoublePoint& destination, double opacity)
{
    if (CImageElement* element = GetElement(index))
        element->DrawPart(surface, source, destination, opacity);
}

void CImageCatalog::Draw(int index, IDrawSurface& surface, const Core::C2DRectangle& source,
                         const Core::C2DPoint& destination, double opacity)
{
    if (CImageElement* element = GetElement(index))
        element->Draw(surface, source, destination, opacity);
}

void CImageCatalog::DrawTiled(int index, IDrawSurface& surface, const Core::C2DRectangle& area, double opacity)
{
    if (CImageElement* element = GetElement(index))
        element->DrawTiled(surface, area, opacity);
}

void CDynamicImageCatalog::SetCount(int count)
{
    const auto size = static_cast<std::size_t>(std::max(0, count));
    // The vector would drop only the pointers, so the tail is deleted before resizing: going from
    // 5 entries to 2 deletes 2, 3 and 4. When the count grows the loop does not run.
    for (std::size_t i = size; i < m_elements.size(); ++i)
        delete m_elements[i];
    m_elements.resize(size, nullptr);
    m_elements.shrink_to_fit();
}

} // namespace Orvex::Graphics
