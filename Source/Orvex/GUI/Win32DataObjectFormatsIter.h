#pragma once

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/System/ClipboardFormats.h"

namespace Platform::Windowing
{
class IDataObject;
class IEnumFORMATETC;
} // namespace Platform::Windowing

namespace Orvex::GUI
{

// The names of the formats a data object offers, in its enumerator's order
// ("" for a format without a name). Holds a reference to the data object,
// and to its enumerator while not done. GUI thread.
class Win32DataObjectFormatsIter final : public Containers::IConstValueIterator<const char*>
{
public:
    // Done until First. Null is allowed: it then stays done.
    explicit Win32DataObjectFormatsIter(Platform::Windowing::IDataObject* data);
    ~Win32DataObjectFormatsIter() override;

    Win32DataObjectFormatsIter(const Win32DataObjectFormatsIter&) = delete;
    Win32DataObjectFormatsIter& operator=(const Win32DataObjectFormatsIter&) = delete;

    bool IsDone() const override;
    // Lets the enumerator go and empties the name.
    void SetDone() override;
    // Asks the data object for an enumerator when there is none, restarts it
    // and moves to the first format.
    void First() override;
    // The next format; done when there is none. A done iterator stays done.
    void Next() override;
    // Lives until the iterator moves or is deleted.
    const char* GetValue() const override;

private:
    Platform::Windowing::IDataObject* m_data;
    Platform::Windowing::IEnumFORMATETC* m_enumerator = nullptr;
    char m_name[System::kClipboardFormatNameSize] = {};
};

} // namespace Orvex::GUI
