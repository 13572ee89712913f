#pragma once

#include "Orvex/System/IClipboard.h"

#include <cstdint>

namespace Platform::Windowing
{
class IDataObject;
}

namespace Orvex::GUI
{

// Any data object seen as a clipboard: what drop targets read dragged data
// from, and what drag sources write into. Every format goes with the
// standard descriptor (no device, content, all parts, HGLOBAL). Holds one
// reference to the data object. Made for one callback and deleted right after
// it; GUI thread.
class Win32DataObjectClipboard final : public System::IClipboard
{
public:
    // Null is allowed: every operation then fails.
    explicit Win32DataObjectClipboard(Platform::Windowing::IDataObject* data);
    ~Win32DataObjectClipboard() override;

    Win32DataObjectClipboard(const Win32DataObjectClipboard&) = delete;
    Win32DataObjectClipboard& operator=(const Win32DataObjectClipboard&) = delete;

    // False: a drag's data is not emptied.
    bool Clear() override;
    // A copy of the bytes set on the data object (which takes it over).
    // False for null data, a size of 0 or less, a name of no format, or when
    // the data object refuses.
    bool SetData(const void* data, std::int32_t size, const char* formatName) override;
    bool HasFormat(const char* formatName) override;
    // Always 0xFFFFFFFF: a data object has no change count.
    std::uint32_t GetSequenceNumber() override;
    // A buffer sharing the data object's block; null when it has none for the
    // format or answers with another kind of medium.
    Core::IConstBuffer* GetData(const char* formatName) override;
    // A Win32DataObjectFormatsIter, done until First.
    Containers::IConstValueIterator<const char*>* GetFormats() override;

    // The name the framework knows the data by; the same as GetFormats.
    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() { return GetFormats(); }

private:
    Platform::Windowing::IDataObject* m_data;
};

} // namespace Orvex::GUI
