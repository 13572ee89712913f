/*
 * Offers a drag source's data to the window layer and produces it on demand. A request goes to the
 * store first; on a miss the format id becomes a name and the source writes that type through a
 * clipboard around this object, so the data comes in by SetData and the store is asked again.
 * QueryGetData follows the same path but has nothing written. The enumerator numbers the store's
 * entries and then the source's types with one running position.
 */
#include "Orvex/GUI/Win32DragDataObject.h"

#include "Orvex/GUI/CGenericDataObjectContainer.h"
#include "Orvex/GUI/IDragDropSource.h"
#include "Orvex/GUI/Win32DataObjectClipboard.h"
#include "Orvex/System/ClipboardFormats.h"

namespace Orvex::GUI
{

using namespace Platform::Windowing;

namespace
{

// The name of a format, "" for one without.
struct FormatName
{
    explicit FormatName(std::uint32_t format) { System::FormatNameFromId(format, text, sizeof text); }
    char text[System::kClipboardFormatNameSize] = {};
};

} // namespace

// ---- Win32DragDataObject ----

Win32DragDataObject::Win32DragDataObject(IDragDropSource* source)
    : m_source(source), m_store(std::make_unique<CGenericDataObjectContainer>())
{
}

// Defined here because the store's type is only declared in the header, and unique_ptr needs it
// complete to delete it.
Win32DragDataObject::~Win32DragDataObject() = default;

FORMATETC Win32DragDataObject::StandardFormat(std::uint32_t format)
{
    FORMATETC standard;
    standard.cfFormat = format;
    standard.ptd = nullptr;
    standard.dwAspect = DVASPECT_CONTENT;
    standard.lindex = -1;
    standard.tymed = TYMED_HGLOBAL;
    return standard;
}

HResult Win32DragDataObject::GetData(const FORMATETC* format, STGMEDIUM* medium)
{
    if (format == nullptr || medium == nullptr)
    {
        return DV_E_FORMATETC;
    }
    if (m_store->GetData(format, medium) == S_OK)
    {
        return S_OK;
    }
    // tymed is a bit mask, so a caller that accepts HGLOBAL among other media passes; the source's
    // data is produced as HGLOBAL.
    if ((format->tymed & TYMED_HGLOBAL) == 0)
    {
        return DV_E_TYMED;
    }
    const FormatName name(format->cfFormat);
    if (m_source == nullptr || name.text[0] == '\0')
    {
        return DV_E_CLIPFORMAT;
    }
    bool written = false;
    {
        // The source stores through SetData; the clipboard holds a reference
        // to this object only while it writes.
        Win32DataObjectClipboard clipboard(this);
        written = m_source->WriteData(&clipboard, name.text);
    }
    if (!written)
    {
        return DV_E_CLIPFORMAT;
    }
    return m_store->GetData(format, medium);
}

HResult Win32DragDataObject::GetDataHere(const FORMATETC*, STGMEDIUM*) { return STG_E_MEDIUMFULL; }

HResult Win32DragDataObject::QueryGetData(const FORMATETC* format)
{
    if (m_store->QueryGetData(format) == S_OK)
    {
        return S_OK;
    }
    if (format == nullptr)
    {
        return DV_E_FORMATETC;
    }
    if ((format->tymed & TYMED_HGLOBAL) == 0)
    {
        return DV_E_TYMED;
    }
    const FormatName name(format->cfFormat);
    // Asks whether the source has the type without having it written, so after a yes GetData still
    // depends on WriteData succeeding.
    return m_source != nullptr && name.text[0] != '\0' && m_source->HasType(name.text) ? S_OK : DV_E_CLIPFORMAT;
}

HResult Win32DragDataObject::GetCanonicalFormatEtc(const FORMATETC* in, FORMATETC* out)
{
    if (in != nullptr && out != nullptr)
    {
        *out = *in;
        out->ptd = nullptr;
    }
    return DATA_S_SAMEFORMATETC;
}

HResult Win32DragDataObject::SetData(const FORMATETC* format, STGMEDIUM* medium, bool release)
{
    return m_store->SetData(format, medium, release);
}

HResult Win32DragDataObject::EnumFormatEtc(std::uint32_t, IEnumFORMATETC** enumerator)
{
    if (enumerator == nullptr)
    {
        return E_POINTER;
    }
    *enumerator = new Win32DragDataObjectEnumFormatEtc(*this);
    return S_OK;
}

HResult Win32DragDataObject::DAdvise(const FORMATETC*, std::uint32_t, IUnknown*, std::uint32_t*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HResult Win32DragDataObject::DUnadvise(std::uint32_t) { return OLE_E_ADVISENOTSUPPORTED; }

HResult Win32DragDataObject::EnumDAdvise(IUnknown**) { return OLE_E_ADVISENOTSUPPORTED; }

// ---- Win32DragDataObjectEnumFormatEtc ----

Win32DragDataObject::Win32DragDataObjectEnumFormatEtc::Win32DragDataObjectEnumFormatEtc(Win32DragDataObject& owner)
    : m_owner(owner)
{
    m_owner.AddRef();
    if (m_owner.m_source != nullptr)
    {
        m_types.reset(m_owner.m_source->CreateTypesIterator());
    }
}

Win32DragDataObject::Win32DragDataObjectEnumFormatEtc::~Win32DragDataObjectEnumFormatEtc()
{
    // Members would otherwise be destroyed after this body, and Release may drop the last
    // reference to the owner; the iterator therefore goes first.
    m_types.reset();
    m_owner.Release();
}

bool Win32DragDataObject::Win32DragDataObjectEnumFormatEtc::Step(FORMATETC& format)
{
    // Counting starts from -1, so the increment comes before the comparison. With two store
    // entries, positions 0 and 1 copy them, 2 restarts the types iterator with First, and 3
    // onwards moves it with Next until it is done.
    ++m_position;
    const CGenericDataObjectContainer& store = *m_owner.m_store;
    if (m_position < store.GetCount())
    {
        format = store.GetFormat(m_position);
        return true;
    }
    if (m_position == store.GetCount())
    {
        m_types->First();
    }
    else if (!m_types->IsDone())
    {
        m_types->Next();
    }
    if (m_types->IsDone())
    {
        return false;
    }
    const std::uint32_t id = System::FormatIdFromName(m_types->GetValue());
    if (id == kClipboardNoFormat)
    {
        return false;
    }
    format = StandardFormat(id);
    return true;
}

HResult Win32DragDataObject::Win32DragDataObjectEnumFormatEtc::Next(std::uint32_t count, FORMATETC* formats,
                                                                     std::uint32_t* fetched)
{
    if (fetched != nullptr)
    {
        *fetched = 0;
    }
    if (!m_types || (formats == nullptr && count > 0))
    {
        return S_FALSE;
    }
    std::uint32_t produced = 0;
    for (std::uint32_t step = 0; step < count; ++step)
    {
        FORMATETC format;
        if (Step(format))
        {
            // produced moves on filled entries alone, so the array has no gaps: three steps whose
            // second yields nothing fill formats[0] and formats[1].
            formats[produced++] = format;
        }
    }
    if (fetched != nullptr)
    {
        *fetched = produced;
    }
    return produced > 0 ? S_OK : S_FALSE;
}

HResult Win32DragDataObject::Win32DragDataObjectEnumFormatEtc::Skip(std::uint32_t count)
{
    if (m_types)
    {
        FORMATETC ignored;
        // Real steps are taken, because changing the position alone would leave the types iterator
        // behind.
        for (std::uint32_t step = 0; step < count; ++step)
        {
            Step(ignored);
        }
    }
    return S_OK;
}

HResult Win32DragDataObject::Win32DragDataObjectEnumFormatEtc::Reset()
{
    // The types iterator needs no rewinding here, since Step calls First when the position reaches
    // the store's count again.
    m_position = -1;
    return S_OK;
}

HResult Win32DragDataObject::Win32DragDataObjectEnumFormatEtc::Clone(IEnumFORMATETC** clone)
{
    if (clone == nullptr)
    {
        return E_POINTER;
    }
    // The copy starts at -1 with its own iterator and reference, so position 2 takes 2 + 1 = 3
    // steps and an unused enumerator takes none.
    auto* copy = new Win32DragDataObjectEnumFormatEtc(m_owner);
    // Walking to the same position puts its types iterator where ours is.
    copy->Skip(static_cast<std::uint32_t>(m_position + 1));
    *clone = copy;
    return S_OK;
}

} // namespace Orvex::GUI
