#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/StringCaptureKind.h"

namespace Orvex::DataModel::Controls
{

// A read-only window onto a model string that may come and go: its text and
// description while one is connected, and its changes passed on. Connecting
// another string notifies only when the shown text changes; the string's own
// later changes always notify. The string is watched, never owned: it must
// outlive the viewer or be disconnected first. GUI thread only.
class CBaseStringViewer : public virtual IConstCaptureString
{
public:
    explicit CBaseStringViewer(const IConstCaptureString* string = nullptr);
    ~CBaseStringViewer() override;

    CBaseStringViewer(const CBaseStringViewer&) = delete;
    CBaseStringViewer& operator=(const CBaseStringViewer&) = delete;

    // Watches another string (or none: GetValue turns null, nothing notifies).
    void SetString(const IConstCaptureString* string);
    const IConstCaptureString* GetString() const { return m_string; }

    // The string's text; null while no string is connected.
    const char* GetValue() const override;
    Core::IEventProvider& GetValueChangedEvent() const override { return m_valueChangedEvent; }
    // For derived classes that write the string; this class never notifies them.
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCaptureEvent; }
    bool IsCaptured() const override { return m_captured; }
    // An empty description (no name, comment or default) while no string is
    // connected.
    const Objects::IConstStringInfo& GetInfo() const override;
    // A new text that the caller frees with delete[]: "" while no string is
    // connected.
    char* GetValueAsString() const override;

protected:
    void NotifyBeginCapture() { m_beginCaptureEvent.Notify(); }
    void NotifyEndCapture() { m_endCaptureEvent.Notify(); }

    bool m_captured = false;

private:
    void OnStringChanged() { m_valueChangedEvent.Notify(); }

    mutable Core::CEventProvider m_beginCaptureEvent;
    mutable Core::CEventProvider m_endCaptureEvent;
    mutable Core::CEventProvider m_valueChangedEvent;
    const IConstCaptureString* m_string = nullptr;
    Core::TCommand<CBaseStringViewer> m_forwardCommand;
    Objects::CStringInfo m_defaultInfo;
};

} // namespace Orvex::DataModel::Controls
