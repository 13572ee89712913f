/*
 * Adapts a data object to the clipboard interface by turning format names into ids and ids into
 * the standard descriptor. Writing, querying and reading build that descriptor the same way, so
 * data stored under a name is found again under it. Bytes travel as shared blocks inside a storage
 * medium, and the result of each transfer decides who must release that medium.
 */
#include "Orvex/GUI/Win32DataObjectClipboard.h"

#include "Orvex/GUI/Win32DataObjectFormatsIter.h"
#include "Orvex/GUI/Win32DragDataObject.h"
#include "Orvex/System/CWin32GlobalDataBuffer.h"
#include "Orvex/System/ClipboardFormats.h"
#include "Platform/Windowing/IDataObject.h"

#include <memory>

namespace Orvex::GUI
{

using namespace Platform::Windowing;

Win32DataObjectClipboard::Win32DataObjectClipboard(IDataObject* data) : m_data(data)
{
    if (m_data != nullptr)
    {
        // Paired with the Release in the destructor, which keeps the data object alive for as long
        // as this adapter.
        m_data->AddRef();
    }
}

Win32DataObjectClipboard::~Win32DataObjectClipboard()
{
    if (m_data != nullptr)
    {
        m_data->Release();
    }
}

bool Win32DataObjectClipboard::Clear() { return false; }

bool Win32DataObjectClipboard::SetData(const void* data, std::int32_t size, const char* formatName)
{
    // The size check also protects the copy below, where a negative size would give a reversed
    // range.
    if (m_data == nullptr || data == nullptr || size <= 0)
    {
        return false;
    }
    const std::uint32_t format = System::FormatIdFromName(formatName);
    if (format == kClipboardNoFormat)
    {
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    // The bytes are copied into a new block, so the caller may free its data on return.
    medium.hGlobal = std::make_shared<const ClipboardBlock>(bytes, bytes + size);
    const FORMATETC standard = Win32DragDataObject::StandardFormat(format);
    // Passing true hands the medium over on S_OK; releasing it here after success would release it
    // twice.
    if (m_data->SetData(&standard, &medium, true) != S_OK)
    {
        // Refused: the medium is still ours.
        ReleaseStgMedium(medium);
        return false;
    }
    return true;
}

bool Win32DataObjectClipboard::HasFormat(const char* formatName)
{
    const std::uint32_t format = System::FormatIdFromName(formatName);
    if (m_data == nullptr || format == kClipboardNoFormat)
    {
        return false;
    }
    const FORMATETC standard = Win32DragDataObject::StandardFormat(format);
    return m_data->QueryGetData(&standard) == S_OK;
}

std::uint32_t Win32DataObjectClipboard::GetSequenceNumber() { return 0xFFFFFFFFu; }

Core::IConstBuffer* Win32DataObjectClipboard::GetData(const char* formatName)
{
    const std::uint32_t format = System::FormatIdFromName(formatName);
    if (m_data == nullptr || format == kClipboardNoFormat)
    {
        return nullptr;
    }
    const FORMATETC standard = Win32DragDataObject::StandardFormat(format);
    STGMEDIUM medium;
    if (m_data->GetData(&standard, &medium) != S_OK)
    {
        return nullptr;
    }
    // The buffer shares the block, which outlives the medium released here.
    std::shared_ptr<const ClipboardBlock> block;
    if (medium.tymed == TYMED_HGLOBAL)
    {
        block = medium.hGlobal;
    }
    ReleaseStgMedium(medium);
    // The caller gets a new buffer to delete. The block is still empty, and the answer null, if
    // the medium was of another kind.
    return block ? new System::CWin32GlobalDataBuffer(std::move(block)) : nullptr;
}

Containers::IConstValueIterator<const char*>* Win32DataObjectClipboard::GetFormats()
{
    // The iterator takes its own reference to the data object, so it may outlive this adapter;
    // with a null data object it just stays done.
    return new Win32DataObjectFormatsIter(m_data);
}

} // namespace Orvex::GUI
