#include "Platform/Windowing/Geometry.h"

namespace Platform::Windowing
{

namespace
{

// Beyond this many pieces an update area becomes its bounding rectangle:
// repainting a little more is cheaper than tracking confetti.
constexpr std::size_t kMostUpdatePieces = 16;

// Up to four pieces of `from` that lie outside `cut`.
void AppendOutside(const Rect& from, const Rect& cut, RectList& out)
{
    const Rect overlap = from.Intersect(cut);
    if (overlap.IsEmpty())
    {
        out.push_back(from);
        return;
    }
    const Rect pieces[] = {
        {from.left, from.top, from.right, overlap.top},
        {from.left, overlap.bottom, from.right, from.bottom},
        {from.left, overlap.top, overlap.left, overlap.bottom},
        {overlap.right, overlap.top, from.right, overlap.bottom},
    };
    for (const Rect& piece : pieces)
    {
        if (!piece.IsEmpty())
        {
            out.push_back(piece);
        }
    }
}

} // namespace

Rect BoundingRect(const RectList& rects)
{
    Rect bounds;
    bool any = false;
    for (const Rect& rect : rects)
    {
        if (rect.IsEmpty())
        {
            continue;
        }
        if (!any)
        {
            bounds = rect;
            any = true;
            continue;
        }
        bounds.left = std::min(bounds.left, rect.left);
        bounds.top = std::min(bounds.top, rect.top);
        bounds.right = std::max(bounds.right, rect.right);
        bounds.bottom = std::max(bounds.bottom, rect.bottom);
    }
    return bounds;
}

void AddRect(RectList& rects, const Rect& rect)
{
    if (rect.IsEmpty())
    {
        return;
    }
    // A control redrawn every frame invalidates the same or separate areas:
    // a rectangle already covered, or clear of every piece, is settled
    // without cutting it up.
    bool overlaps = false;
    for (const Rect& existing : rects)
    {
        const Rect overlap = rect.Intersect(existing);
        if (overlap == rect)
        {
            return;
        }
        overlaps = overlaps || !overlap.IsEmpty();
    }
    if (rects.capacity() == 0)
    {
        // Room for the most pieces and one cut rectangle's four: the list
        // grows once per update area.
        rects.reserve(kMostUpdatePieces + 4);
    }
    if (!overlaps)
    {
        rects.push_back(rect);
    }
    else
    {
        // Only the parts not yet covered are added, so the pieces stay
        // disjoint.
        RectList fresh{rect};
        for (const Rect& existing : rects)
        {
            RectList next;
            for (const Rect& piece : fresh)
            {
                AppendOutside(piece, existing, next);
            }
            fresh.swap(next);
            if (fresh.empty())
            {
                return;
            }
        }
        rects.insert(rects.end(), fresh.begin(), fresh.end());
    }
    if (rects.size() > kMostUpdatePieces)
    {
        const Rect bounds = BoundingRect(rects);
        rects.clear();
        rects.push_back(bounds);
    }
}

void SubtractRect(RectList& rects, const Rect& rect)
{
    if (rect.IsEmpty())
    {
        return;
    }
    RectList kept;
    for (const Rect& piece : rects)
    {
        AppendOutside(piece, rect, kept);
    }
    rects.swap(kept);
}

} // namespace Platform::Windowing
