#pragma once

#include "Orvex/Containers/IConstValueIterator.h"
#include "Platform/Windowing/IDataObject.h"
#include "Platform/Windowing/TUnknownImpl.h"

#include <cstdint>
#include <memory>

namespace Orvex::GUI
{

class CGenericDataObjectContainer;
class IDragDropSource;

// The data of one drag as the window layer's data object: each format is
// produced on first demand by letting the source write it (through a
// clipboard over this very object) into the object's store, so a format asked
// twice is written once. Created with one reference; the source must outlive
// it. GUI thread.
class Win32DragDataObject final
    : public Platform::Windowing::TUnknownImpl<Platform::Windowing::IDataObject,
                                               Platform::Windowing::InterfaceId::DataObject>
{
public:
    // Walks the store's entries, then the source's types that name a format.
    // Holds a reference to its data object, so the store it walks lives as
    // long as it does.
    class Win32DragDataObjectEnumFormatEtc final
        : public Platform::Windowing::TUnknownImpl<Platform::Windowing::IEnumFORMATETC,
                                                   Platform::Windowing::InterfaceId::EnumFormatEtc>
    {
    public:
        // At position -1 (before the first entry); takes a reference to
        // `owner`.
        explicit Win32DragDataObjectEnumFormatEtc(Win32DragDataObject& owner);

        // Each step moves one position and produces at most one descriptor:
        // a copy of a store entry's, or the standard one (HGLOBAL, content,
        // all parts) of a type whose name maps to a format. S_OK when at
        // least one was produced, S_FALSE otherwise (and always without a
        // types iterator).
        Platform::Windowing::HResult Next(std::uint32_t count, Platform::Windowing::FORMATETC* formats,
                                          std::uint32_t* fetched) override;
        Platform::Windowing::HResult Skip(std::uint32_t count) override;
        Platform::Windowing::HResult Reset() override;
        // A new enumerator at the same position.
        Platform::Windowing::HResult Clone(Platform::Windowing::IEnumFORMATETC** clone) override;

    private:
        ~Win32DragDataObjectEnumFormatEtc() override;
        // Moves one position; true with `format` filled when it produced one.
        bool Step(Platform::Windowing::FORMATETC& format);

        Win32DragDataObject& m_owner;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> m_types;
        int m_position = -1;
    };

    explicit Win32DragDataObject(IDragDropSource* source);

    Platform::Windowing::HResult GetData(const Platform::Windowing::FORMATETC* format,
                                         Platform::Windowing::STGMEDIUM* medium) override;
    Platform::Windowing::HResult GetDataHere(const Platform::Windowing::FORMATETC* format,
                                             Platform::Windowing::STGMEDIUM* medium) override;
    Platform::Windowing::HResult QueryGetData(const Platform::Windowing::FORMATETC* format) override;
    Platform::Windowing::HResult GetCanonicalFormatEtc(const Platform::Windowing::FORMATETC* in,
                                                       Platform::Windowing::FORMATETC* out) override;
    Platform::Windowing::HResult SetData(const Platform::Windowing::FORMATETC* format,
                                         Platform::Windowing::STGMEDIUM* medium, bool release) override;
    Platform::Windowing::HResult EnumFormatEtc(std::uint32_t direction,
                                               Platform::Windowing::IEnumFORMATETC** enumerator) override;
    Platform::Windowing::HResult DAdvise(const Platform::Windowing::FORMATETC* format, std::uint32_t flags,
                                         Platform::Windowing::IUnknown* sink, std::uint32_t* connection) override;
    Platform::Windowing::HResult DUnadvise(std::uint32_t connection) override;
    Platform::Windowing::HResult EnumDAdvise(Platform::Windowing::IUnknown** enumerator) override;

    // The descriptor every produced format uses: no device, content, all
    // parts, HGLOBAL.
    static Platform::Windowing::FORMATETC StandardFormat(std::uint32_t format);

private:
    ~Win32DragDataObject() override;

    IDragDropSource* m_source;
    std::unique_ptr<CGenericDataObjectContainer> m_store;
};

} // namespace Orvex::GUI
