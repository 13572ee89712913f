#pragma once

#include "Orvex/System/IClipboard.h"

#include <memory>

namespace Platform::Windowing
{
class IDataObject;
}

namespace Orvex::GUI
{
class IDragDropSource;

namespace Private
{

// The source of a drag as its data object sees it: the drag's owner clears
// it when the source goes, and the object then offers nothing.
using DragSourceSlot = std::shared_ptr<IDragDropSource*>;

// The data object of a drag: each format is written by the source when a
// target first asks for it, once (memory blocks only). One reference, owned
// by the caller.
Platform::Windowing::IDataObject* CreateDragDataObject(DragSourceSlot source);

// A drag's data object read as a clipboard; it holds one reference to the
// object. Read only: Clear and SetData fail.
class CDataObjectClipboard final : public System::IClipboard
{
public:
    explicit CDataObjectClipboard(Platform::Windowing::IDataObject* data);
    ~CDataObjectClipboard() override;
    CDataObjectClipboard(const CDataObjectClipboard&) = delete;
    CDataObjectClipboard& operator=(const CDataObjectClipboard&) = delete;

    bool Clear() override { return false; }
    bool SetData(const void*, std::int32_t, const char*) override { return false; }
    bool HasFormat(const char* formatName) override;
    std::uint32_t GetSequenceNumber() override { return 0; }
    Core::IConstBuffer* GetData(const char* formatName) override;
    Containers::IConstValueIterator<const char*>* GetFormats() override;

private:
    Platform::Windowing::IDataObject* m_data;
};

} // namespace Private
} // namespace Orvex::GUI
