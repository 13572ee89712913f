/*
 * Stores clipboard-style renderings in a list that is searched from the front. SetData keeps one
 * entry for each combination of format, aspect and part, which is why GetData can stop at its
 * first match. The container owns the mediums it stores: they are released on replacement and at
 * destruction, and readers get copies.
 */
#include "Orvex/GUI/CGenericDataObjectContainer.h"

namespace Orvex::GUI
{

using namespace Platform::Windowing;

namespace
{

// The medium kind is left out, so setting the same rendering with another kind replaces the entry.
bool SameRendering(const FORMATETC& a, const FORMATETC& b)
{
    return a.cfFormat == b.cfFormat && a.dwAspect == b.dwAspect && a.lindex == b.lindex;
}

} // namespace

CGenericDataObjectContainer::~CGenericDataObjectContainer()
{
    for (Entry& entry : m_entries)
    {
        ReleaseStgMedium(entry.medium);
    }
}

HResult CGenericDataObjectContainer::GetData(const FORMATETC* format, STGMEDIUM* medium)
{
    if (format == nullptr)
    {
        return E_INVALIDARG;
    }
    if (medium == nullptr)
    {
        return E_POINTER;
    }
    *medium = STGMEDIUM{};
    for (const Entry& entry : m_entries)
    {
        if (SameRendering(entry.format, *format))
        {
            // tymed is a bit mask: an entry of kind 1 satisfies a request for 5 (1 | 4) but not
            // one for 4.
            if ((entry.medium.tymed & format->tymed) == 0)
            {
                return DV_E_TYMED;
            }
            CopyStgMedium(entry.medium, *medium);
            return S_OK;
        }
    }
    return DV_E_FORMATETC;
}

HResult CGenericDataObjectContainer::QueryGetData(const FORMATETC* format) const
{
    if (format == nullptr)
    {
        return E_INVALIDARG;
    }
    if ((format->dwAspect & DVASPECT_CONTENT) == 0)
    {
        return DV_E_DVASPECT;
    }
    HResult answer = DV_E_TYMED;
    for (const Entry& entry : m_entries)
    {
        const bool sharesKind = (entry.format.tymed & format->tymed) != 0;
        if (sharesKind && entry.format.cfFormat == format->cfFormat)
        {
            return S_OK;
        }
        // Overwritten for each entry that does not match, so the order of entries decides which
        // error is returned.
        answer = sharesKind ? DV_E_CLIPFORMAT : DV_E_TYMED;
    }
    return answer;
}

HResult CGenericDataObjectContainer::SetData(const FORMATETC* format, STGMEDIUM* medium, bool release)
{
    if (format == nullptr || medium == nullptr)
    {
        return E_INVALIDARG;
    }
    Entry* slot = nullptr;
    for (Entry& entry : m_entries)
    {
        if (SameRendering(entry.format, *format))
        {
            ReleaseStgMedium(entry.medium);
            slot = &entry;
            break;
        }
    }
    if (slot == nullptr)
    {
        m_entries.emplace_back();
        // Taken after the append, which may move the entries.
        slot = &m_entries.back();
    }
    slot->format = *format;
    if (release)
    {
        slot->medium = *medium;
        // The container owns it now: the caller's copy must not release it.
        *medium = STGMEDIUM{};
    }
    else
    {
        CopyStgMedium(*medium, slot->medium);
    }
    return S_OK;
}

const FORMATETC& CGenericDataObjectContainer::GetFormat(int index) const
{
    // The reference holds until a SetData call adds an entry, which may reallocate the list.
    return m_entries[static_cast<std::size_t>(index)].format;
}

} // namespace Orvex::GUI
