/*
 * Carries dragged data between widget code, which works with named types and clipboards, and
 * native data objects, which work with format ids. On the way out, CDragDataObject turns a
 * requested id into a name, has the source write into a CBlockCapture and keeps the captured block
 * for later requests. On the way in, CDataObjectClipboard turns names into ids and queries the
 * data object it wraps. Blocks are const and shared, so the cache and the medium handed to a
 * target refer to the same bytes.
 */
#include "Orvex/GUI/DragDropDataBridge.h"

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/GUI/IDragDropSource.h"
#include "Orvex/System/CWin32GlobalDataBuffer.h"
#include "Orvex/System/ClipboardFormats.h"
#include "Platform/Windowing/IDataObject.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex::GUI::Private
{
namespace W = Platform::Windowing;

namespace
{

std::string NameOfFormat(W::ClipboardFormat format)
{
    // Zero-filled, so if the lookup writes nothing the result is an empty name, which QueryGetData
    // refuses.
    char name[System::kClipboardFormatNameSize] = {};
    System::FormatNameFromId(format, name, System::kClipboardFormatNameSize);
    return name;
}

// Takes the one block a source writes for the asked type.
class CBlockCapture final : public System::IClipboard
{
public:
    explicit CBlockCapture(const char* type) : m_type(type) {}
    bool Clear() override
    {
        m_block.reset();
        return true;
    }
    bool SetData(const void* data, std::int32_t size, const char* formatName) override
    {
        // Names are compared exactly, case included, so a source asked for one type cannot leave a
        // block of another. Empty data is refused too, so a held block was built from at least one
        // byte.
        if (data == nullptr || size <= 0 || formatName == nullptr || m_type != formatName)
            return false;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // A second write of the same type replaces the block; whoever already took the first one
        // through Block() keeps it.
        m_block = std::make_shared<const W::ClipboardBlock>(bytes, bytes + size);
        return true;
    }
    bool HasFormat(const char* formatName) override { return m_block && formatName != nullptr && m_type == formatName; }
    std::uint32_t GetSequenceNumber() override { return 0; }
    Core::IConstBuffer* GetData(const char* formatName) override
    {
        return HasFormat(formatName) ? new System::CWin32GlobalDataBuffer(m_block) : nullptr;
    }
    Containers::IConstValueIterator<const char*>* GetFormats() override { return nullptr; }
    std::shared_ptr<const W::ClipboardBlock> Block() const { return m_block; }

private:
    std::string m_type;
    std::shared_ptr<const W::ClipboardBlock> m_block;
};

// Reference counting and interface lookup for the data object and its enumerator. The count is a
// plain integer without locking, so references must be taken and released on one thread.
template <typename TInterface>
class TCounted : public TInterface
{
public:
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        // Copied to a local because the member no longer exists after the delete.
        const std::uint32_t left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    // `own` is the one interface besides Unknown that the derived class answers to. Success adds a
    // reference that the caller must release.
    W::HResult Answer(W::InterfaceId id, W::InterfaceId own, void** object)
    {
        if (object == nullptr)
            return W::E_POINTER;
        if (id != W::InterfaceId::Unknown && id != own)
        {
            *object = nullptr;
            return W::E_NOINTERFACE;
        }
        AddRef();
        *object = this;
        return W::S_OK;
    }

private:
    // Starts at one for the creator, which therefore calls Release without a prior AddRef.
    std::uint32_t m_references = 1;
};

// The other fields keep the defaults of FORMATETC, and QueryGetData checks them: medium, aspect
// and index.
W::FORMATETC MemoryFormat(W::ClipboardFormat format)
{
    W::FORMATETC descriptor;
    descriptor.cfFormat = format;
    return descriptor;
}

// The formats of a list, in order.
class CFormatEnumerator final : public TCounted<W::IEnumFORMATETC>
{
public:
    CFormatEnumerator(std::vector<W::ClipboardFormat> formats, std::size_t position)
        : m_formats(std::move(formats)), m_position(position)
    {
    }
    W::HResult QueryInterface(W::InterfaceId id, void** object) override
    {
        return Answer(id, W::InterfaceId::EnumFormatEtc, object);
    }
    W::HResult Next(std::uint32_t count, W::FORMATETC* formats, std::uint32_t* fetched) override
    {
        // Without `fetched` a caller could not tell how many entries of a larger request arrived;
        // for a single one the result is enough.
        if (formats == nullptr || (fetched == nullptr && count != 1))
            return W::E_INVALIDARG;
        // With three formats and the position at 2, a request for two writes one entry, moves the
        // position to 3, sets `fetched` to 1 and answers S_FALSE.
        std::uint32_t given = 0;
        while (given < count && m_position < m_formats.size())
            formats[given++] = MemoryFormat(m_formats[m_position++]);
        if (fetched != nullptr)
            *fetched = given;
        return given == count ? W::S_OK : W::S_FALSE;
    }
    W::HResult Skip(std::uint32_t count) override
    {
        // Cannot wrap, since the position never passes the size. With three formats at position 1,
        // Skip(5) moves by 2 and answers S_FALSE; Skip(2) also ends at 3 but answers S_OK.
        const std::size_t left = m_formats.size() - m_position;
        m_position += count < left ? count : left;
        return count <= left ? W::S_OK : W::S_FALSE;
    }
    W::HResult Reset() override
    {
        m_position = 0;
        return W::S_OK;
    }
    W::HResult Clone(W::IEnumFORMATETC** clone) override
    {
        if (clone == nullptr)
            return W::E_POINTER;
        *clone = new CFormatEnumerator(m_formats, m_position);
        return W::S_OK;
    }

private:
    // Private, so the object has to live on the heap and end through Release.
    ~CFormatEnumerator() override = default;

    std::vector<W::ClipboardFormat> m_formats;
    std::size_t m_position;
};

// Asks the source for each format once, when it is first wanted.
class CDragDataObject final : public TCounted<W::IDataObject>
{
public:
    explicit CDragDataObject(DragSourceSlot source) : m_source(std::move(source)) {}

    W::HResult QueryInterface(W::InterfaceId id, void** object) override
    {
        return Answer(id, W::InterfaceId::DataObject, object);
    }
    W::HResult GetData(const W::FORMATETC* format, W::STGMEDIUM* medium) override
    {
        if (format == nullptr || medium == nullptr)
            return W::E_INVALIDARG;
        // Checked even for a format already written, so nothing is served once the source has
        // gone. It also makes the source pointer valid for the write below.
        const W::HResult usable = QueryGetData(format);
        if (usable != W::S_OK)
            return usable;
        auto written = m_written.find(format->cfFormat);
        if (written == m_written.end())
        {
            const std::string type = NameOfFormat(format->cfFormat);
            CBlockCapture capture(type.c_str());
            // The source must both report success and leave a block. A failure is not remembered,
            // so the next request asks it again.
            if (!(*m_source)->WriteData(&capture, type.c_str()) || !capture.Block())
                return W::DV_E_FORMATETC;
            written = m_written.emplace(format->cfFormat, capture.Block()).first;
        }
        *medium = W::STGMEDIUM();
        medium->tymed = W::TYMED_HGLOBAL;
        medium->hGlobal = written->second;
        return W::S_OK;
    }
    W::HResult GetDataHere(const W::FORMATETC*, W::STGMEDIUM*) override { return W::E_NOTIMPL; }
    W::HResult QueryGetData(const W::FORMATETC* format) override
    {
        if (format == nullptr)
            return W::E_INVALIDARG;
        // `tymed` is a mask: a request naming memory among other media passes.
        if ((format->tymed & W::TYMED_HGLOBAL) == 0)
            return W::DV_E_TYMED;
        if (format->dwAspect != W::DVASPECT_CONTENT)
            return W::DV_E_DVASPECT;
        // -1 stands for the whole content rather than one page of it.
        if (format->lindex != -1)
            return W::DV_E_LINDEX;
        const std::string type = NameOfFormat(format->cfFormat);
        return *m_source != nullptr && !type.empty() && (*m_source)->HasType(type.c_str()) ? W::S_OK
                                                                                          : W::DV_E_FORMATETC;
    }
    W::HResult GetCanonicalFormatEtc(const W::FORMATETC*, W::FORMATETC* out) override
    {
        // OLE expects the target device to be nulled even when no canonical format is given.
        if (out != nullptr)
            out->ptd = nullptr;
        return W::E_NOTIMPL;
    }
    W::HResult SetData(const W::FORMATETC*, W::STGMEDIUM*, bool) override { return W::E_NOTIMPL; }
    W::HResult EnumFormatEtc(std::uint32_t direction, W::IEnumFORMATETC** enumerator) override
    {
        if (enumerator == nullptr)
            return W::E_POINTER;
        *enumerator = nullptr;
        // Only the reading direction is listed, in line with SetData being unimplemented.
        if (direction != W::DATADIR_GET)
            return W::E_NOTIMPL;
        std::vector<W::ClipboardFormat> formats;
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> types(
            *m_source != nullptr ? (*m_source)->CreateTypesIterator() : nullptr);
        // No iterator, as when the source has gone, gives an empty enumerator and S_OK, not an
        // error.
        if (types)
        {
            for (types->First(); !types->IsDone(); types->Next())
            {
                const W::ClipboardFormat format = System::FormatIdFromName(types->GetValue());
                // A name without an id is left out, since a target could not request it.
                if (format != W::kClipboardNoFormat)
                    formats.push_back(format);
            }
        }
        *enumerator = new CFormatEnumerator(std::move(formats), 0);
        return W::S_OK;
    }
    W::HResult DAdvise(const W::FORMATETC*, std::uint32_t, W::IUnknown*, std::uint32_t*) override
    {
        return W::OLE_E_ADVISENOTSUPPORTED;
    }
    W::HResult DUnadvise(std::uint32_t) override { return W::OLE_E_ADVISENOTSUPPORTED; }
    W::HResult EnumDAdvise(W::IUnknown**) override { return W::OLE_E_ADVISENOTSUPPORTED; }

private:
    ~CDragDataObject() override = default;

    DragSourceSlot m_source;
    std::map<W::ClipboardFormat, std::shared_ptr<const W::ClipboardBlock>> m_written;
};

// The names of a data object's formats, read when the walk starts.
class CFormatNames final : public Containers::IConstValueIterator<const char*>
{
public:
    explicit CFormatNames(std::vector<std::string> names) : m_names(std::move(names)) {}
    bool IsDone() const override { return m_index >= m_names.size(); }
    void SetDone() override { m_index = m_names.size(); }
    void First() override { m_index = 0; }
    void Next() override { ++m_index; }
    // The text belongs to this iterator and dies with it. The index is not checked, so call this
    // only while IsDone is false.
    const char* GetValue() const override { return m_names[m_index].c_str(); }

private:
    std::vector<std::string> m_names;
    std::size_t m_index = 0;
};

} // namespace

W::IDataObject* CreateDragDataObject(DragSourceSlot source)
{
    // Guarantees a non-null slot, so the data object's methods need to test only the pointer
    // inside it.
    if (!source)
        return nullptr;
    return new CDragDataObject(std::move(source));
}

CDataObjectClipboard::CDataObjectClipboard(W::IDataObject* data) : m_data(data)
{
    if (m_data != nullptr)
        m_data->AddRef();
}

CDataObjectClipboard::~CDataObjectClipboard()
{
    if (m_data != nullptr)
        m_data->Release();
}

bool CDataObjectClipboard::HasFormat(const char* formatName)
{
    if (m_data == nullptr || formatName == nullptr)
        return false;
    const W::FORMATETC format = MemoryFormat(System::FormatIdFromName(formatName));
    // An unknown name never reaches the data object. For a CDragDataObject this query does not
    // make the source write anything.
    return format.cfFormat != W::kClipboardNoFormat && m_data->QueryGetData(&format) == W::S_OK;
}

Core::IConstBuffer* CDataObjectClipboard::GetData(const char* formatName)
{
    if (m_data == nullptr || formatName == nullptr)
        return nullptr;
    const W::FORMATETC format = MemoryFormat(System::FormatIdFromName(formatName));
    if (format.cfFormat == W::kClipboardNoFormat)
        return nullptr;
    W::STGMEDIUM medium;
    if (m_data->GetData(&format, &medium) != W::S_OK)
        return nullptr;
    // Takes its own share before the medium is released, so the block survives that call. Another
    // kind of medium yields null but is still released.
    std::shared_ptr<const W::ClipboardBlock> block = medium.tymed == W::TYMED_HGLOBAL ? medium.hGlobal : nullptr;
    W::ReleaseStgMedium(medium);
    return block ? new System::CWin32GlobalDataBuffer(std::move(block)) : nullptr;
}

Containers::IConstValueIterator<const char*>* CDataObjectClipboard::GetFormats()
{
    if (m_data == nullptr)
        return nullptr;
    W::IEnumFORMATETC* formats = nullptr;
    if (m_data->EnumFormatEtc(W::DATADIR_GET, &formats) != W::S_OK || formats == nullptr)
        return nullptr;
    std::vector<std::string> names;
    W::FORMATETC format;
    std::uint32_t fetched = 0;
    while (formats->Next(1, &format, &fetched) == W::S_OK && fetched == 1)
    {
        // Formats offered only in other media are skipped, because GetData returns nothing but
        // memory blocks.
        if ((format.tymed & W::TYMED_HGLOBAL) != 0)
            names.push_back(NameOfFormat(format.cfFormat));
    }
    // The names are already copied, so the enumerator can go before the caller starts walking.
    formats->Release();
    return new CFormatNames(std::move(names));
}

} // namespace Orvex::GUI::Private
