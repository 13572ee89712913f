#pragma once

#include "Platform/Windowing/OleTypes.h"

#include <vector>

namespace Orvex::GUI
{

// The renderings set on a data object: each entry a format descriptor and
// its medium, in the order first set. Mediums are blocks shared once made,
// so a copy handed out stays valid after the entry is replaced. A target
// device pointer is kept as given and handed out as it is; it is never freed
// here. GUI thread.
class CGenericDataObjectContainer
{
public:
    CGenericDataObjectContainer() = default;
    // Releases every medium.
    ~CGenericDataObjectContainer();

    CGenericDataObjectContainer(const CGenericDataObjectContainer&) = delete;
    CGenericDataObjectContainer& operator=(const CGenericDataObjectContainer&) = delete;

    // E_INVALIDARG without format, E_POINTER without medium (whose content is
    // cleared first); DV_E_FORMATETC when no entry has the format, aspect and
    // part; DV_E_TYMED when that entry's medium is not among the requested
    // kinds; otherwise S_OK with a copy of the medium.
    Platform::Windowing::HResult GetData(const Platform::Windowing::FORMATETC* format,
                                         Platform::Windowing::STGMEDIUM* medium);
    // E_INVALIDARG without format; DV_E_DVASPECT without the content aspect;
    // DV_E_TYMED when empty; S_OK when an entry of the format shares a
    // requested medium kind; otherwise the answer for the last entry looked
    // at (DV_E_CLIPFORMAT when it shared a kind, DV_E_TYMED when not).
    Platform::Windowing::HResult QueryGetData(const Platform::Windowing::FORMATETC* format) const;
    // E_INVALIDARG when either is null. An entry of the same format, aspect
    // and part is reused (its medium released); otherwise one is added. The
    // entry takes the medium over with `release`, else a copy. S_OK.
    Platform::Windowing::HResult SetData(const Platform::Windowing::FORMATETC* format,
                                         Platform::Windowing::STGMEDIUM* medium, bool release);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // The descriptor of entry `index` (0 to GetCount() - 1).
    const Platform::Windowing::FORMATETC& GetFormat(int index) const;

private:
    struct Entry
    {
        Platform::Windowing::FORMATETC format;
        Platform::Windowing::STGMEDIUM medium;
    };

    std::vector<Entry> m_entries;
};

} // namespace Orvex::GUI
