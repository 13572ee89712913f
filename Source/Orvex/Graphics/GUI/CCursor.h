#pragma once

#include "Orvex/Graphics/GUI/ICursor.h"

namespace Orvex::GUI
{

// Kinds 0 to 12 are the window layer's system shapes; kind 13 is the
// built-in open hand, made once per process from its cursor file image.
constexpr int kOpenHandCursorKind = 13;

// A cursor sharing a counted record around a cursor handle. The last release
// destroys an owned handle (a cursor read from a file); system cursors and
// the built-in one are never destroyed.
class CCursor : public ICursor
{
public:
    // A new owned record around the handle (also a null one), count 1.
    explicit CCursor(Platform::Windowing::CursorHandle handle);
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;
    ~CCursor() override;

    Platform::Windowing::CursorHandle GetNativeHandle() const override;
    Platform::Windowing::CursorHandle GetNativeHandle() override;
    ICursor* Clone() const override;
    ICursor* Clone() override;
    // Releases the record and makes a new owned one around the handle.
    virtual void SetNativeHandle(Platform::Windowing::CursorHandle handle);

    int GetReferenceCount() const;

    // The system shape or built-in cursor of a kind (never destroyed), null
    // for any other kind.
    static CCursor* CreateSystemCursor(int kind);

private:
    struct Record;
    explicit CCursor(Record* record);
    static Record* MakeRecord(Platform::Windowing::CursorHandle handle, bool owned);
    static void Release(Record* record);

    Record* m_record;
};

} // namespace Orvex::GUI
