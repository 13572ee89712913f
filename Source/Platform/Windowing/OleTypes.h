#pragma once

#include "Platform/Windowing/IClipboardStore.h"

#include <cstdint>
#include <memory>

// The shapes that drag and drop and data objects are written in: result
// codes, reference-counted interfaces, format descriptors and mediums. They
// keep the numbers the framework's code expects (the results travel back as
// they are), but a medium is always a shared memory block, never a handle.
namespace Platform::Windowing
{

using HResult = std::int32_t;

inline constexpr bool Succeeded(HResult result) { return result >= 0; }
inline constexpr bool Failed(HResult result) { return result < 0; }

// The codes below are written as the unsigned 32-bit values they are known by.
inline constexpr HResult MakeHResult(std::uint32_t value) { return static_cast<HResult>(value); }

inline constexpr HResult S_OK = 0;
inline constexpr HResult S_FALSE = 1;
inline constexpr HResult E_NOTIMPL = MakeHResult(0x80004001u);
inline constexpr HResult E_NOINTERFACE = MakeHResult(0x80004002u);
inline constexpr HResult E_POINTER = MakeHResult(0x80004003u);
inline constexpr HResult E_FAIL = MakeHResult(0x80004005u);
inline constexpr HResult E_UNEXPECTED = MakeHResult(0x8000FFFFu);
inline constexpr HResult E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
inline constexpr HResult E_INVALIDARG = MakeHResult(0x80070057u);

inline constexpr HResult OLE_E_ADVISENOTSUPPORTED = MakeHResult(0x80040003u);
inline constexpr HResult DV_E_FORMATETC = MakeHResult(0x80040064u);
inline constexpr HResult DV_E_LINDEX = MakeHResult(0x80040068u);
inline constexpr HResult DV_E_TYMED = MakeHResult(0x80040069u);
inline constexpr HResult DV_E_CLIPFORMAT = MakeHResult(0x8004006Au);
inline constexpr HResult DV_E_DVASPECT = MakeHResult(0x8004006Bu);
inline constexpr HResult DATA_S_SAMEFORMATETC = MakeHResult(0x00040130u);
inline constexpr HResult STG_E_MEDIUMFULL = MakeHResult(0x80030070u);

inline constexpr HResult DRAGDROP_S_DROP = MakeHResult(0x00040100u);
inline constexpr HResult DRAGDROP_S_CANCEL = MakeHResult(0x00040101u);
inline constexpr HResult DRAGDROP_S_USEDEFAULTCURSORS = MakeHResult(0x00040102u);
inline constexpr HResult DRAGDROP_E_NOTREGISTERED = MakeHResult(0x80040100u);
inline constexpr HResult DRAGDROP_E_ALREADYREGISTERED = MakeHResult(0x80040101u);
inline constexpr HResult DRAGDROP_E_INVALIDHWND = MakeHResult(0x80040102u);

// Which interface QueryInterface is asked for.
enum class InterfaceId
{
    Unknown,
    DataObject,
    EnumFormatEtc,
    DropSource,
    DropTarget,
};

// A reference-counted object: created with one reference, deleted by the
// Release that drops the last. Every interface below derives from it.
class IUnknown
{
public:
    // S_OK with an added reference in `object`; E_NOINTERFACE (null) when
    // the object does not implement the interface; E_POINTER for null.
    virtual HResult QueryInterface(InterfaceId id, void** object) = 0;
    // The new count.
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    // Objects go through Release, never delete.
    virtual ~IUnknown() = default;
};

// Medium kinds (bits: a request may name several).
inline constexpr std::uint32_t TYMED_NULL = 0;
inline constexpr std::uint32_t TYMED_HGLOBAL = 1;
inline constexpr std::uint32_t TYMED_FILE = 2;
inline constexpr std::uint32_t TYMED_ISTREAM = 4;
inline constexpr std::uint32_t TYMED_ISTORAGE = 8;
inline constexpr std::uint32_t TYMED_GDI = 16;
inline constexpr std::uint32_t TYMED_MFPICT = 32;
inline constexpr std::uint32_t TYMED_ENHMF = 64;

inline constexpr std::uint32_t DVASPECT_CONTENT = 1;
inline constexpr std::uint32_t DVASPECT_THUMBNAIL = 2;
inline constexpr std::uint32_t DVASPECT_ICON = 4;
inline constexpr std::uint32_t DVASPECT_DOCPRINT = 8;

inline constexpr std::uint32_t DATADIR_GET = 1;
inline constexpr std::uint32_t DATADIR_SET = 2;

// A target device description; never looked into here, only carried.
struct DVTARGETDEVICE;

// Names one rendering of the data: the format, for which device, which
// aspect, which part (-1: all) and over which mediums.
struct FORMATETC
{
    ClipboardFormat cfFormat = kClipboardNoFormat;
    DVTARGETDEVICE* ptd = nullptr;
    std::uint32_t dwAspect = DVASPECT_CONTENT;
    std::int32_t lindex = -1;
    std::uint32_t tymed = TYMED_HGLOBAL;
};

// The data of one rendering. A memory medium (TYMED_HGLOBAL, and the picture
// kinds, which have no handles of their own here) is a shared block that
// never changes once made, so "copying" one shares it. A stream or storage is
// an object with one reference held. `pUnkForRelease`, when set, owns what
// the medium points at: releasing the medium releases it too.
struct STGMEDIUM
{
    std::uint32_t tymed = TYMED_NULL;
    std::shared_ptr<const ClipboardBlock> hGlobal;
    IUnknown* pUnk = nullptr;
    IUnknown* pUnkForRelease = nullptr;
};

// Lets go of what the medium holds and empties it.
void ReleaseStgMedium(STGMEDIUM& medium);
// `to` becomes a medium of its own over the same data: the block shared,
// the objects with a reference added. `to` must be empty.
void CopyStgMedium(const STGMEDIUM& from, STGMEDIUM& to);

} // namespace Platform::Windowing
