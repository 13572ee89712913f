#pragma once

#include "Platform/Windowing/OleTypes.h"

#include <cstdint>

namespace Platform::Windowing
{

// Walks the renderings a data object offers.
class IEnumFORMATETC : public IUnknown
{
public:
    // Copies up to `count` descriptors into `formats`; `fetched` (may be null
    // when count is 1) tells how many. S_OK when all came, S_FALSE otherwise.
    virtual HResult Next(std::uint32_t count, FORMATETC* formats, std::uint32_t* fetched) = 0;
    virtual HResult Skip(std::uint32_t count) = 0;
    virtual HResult Reset() = 0;
    virtual HResult Clone(IEnumFORMATETC** clone) = 0;
};

// The data of a drag (or of any transfer): renderings named by FORMATETC,
// handed out as mediums.
class IDataObject : public IUnknown
{
public:
    // Fills `medium` (which the caller then owns and releases).
    virtual HResult GetData(const FORMATETC* format, STGMEDIUM* medium) = 0;
    // Writes into a medium the caller provides.
    virtual HResult GetDataHere(const FORMATETC* format, STGMEDIUM* medium) = 0;
    // S_OK when GetData of the format would succeed.
    virtual HResult QueryGetData(const FORMATETC* format) = 0;
    virtual HResult GetCanonicalFormatEtc(const FORMATETC* in, FORMATETC* out) = 0;
    // Stores a rendering; with `release` the object takes the medium over,
    // otherwise it keeps a copy.
    virtual HResult SetData(const FORMATETC* format, STGMEDIUM* medium, bool release) = 0;
    // A new enumerator of the renderings (DATADIR_GET) or of those it accepts.
    virtual HResult EnumFormatEtc(std::uint32_t direction, IEnumFORMATETC** enumerator) = 0;
    // Change notifications: `sink` is the advise sink object.
    virtual HResult DAdvise(const FORMATETC* format, std::uint32_t flags, IUnknown* sink,
                            std::uint32_t* connection) = 0;
    virtual HResult DUnadvise(std::uint32_t connection) = 0;
    virtual HResult EnumDAdvise(IUnknown** enumerator) = 0;
};

} // namespace Platform::Windowing
