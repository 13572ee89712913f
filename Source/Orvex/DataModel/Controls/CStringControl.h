#pragma once

#include "Orvex/Core/IDisconnect.h"
#include "Orvex/DataModel/Controls/CBaseStringViewer.h"
#include "Orvex/DataModel/Core/TIConnect.h"

namespace Orvex::DataModel::Controls
{

// The string binding of native string edit boxes and click-to-edit string
// viewers: the viewer's text, writes passed to the string, and a capture of
// its own that brackets the user's editing and is forwarded to the string
// when the string is free: inside a capture someone else holds (a fine-edit
// dialog around its box) the edit is part of that gesture, and its end
// leaves the outer capture open. An open capture is ended on the string
// that holds it (then the end event) when the control moves to another
// string, is disconnected or is destroyed. Without a string, writes do nothing and captures only move the
// flag and the events. The string is not owned. GUI thread only.
class CStringControl : public CBaseStringViewer,
                       public virtual ICaptureString,
                       public virtual Core::TIConnect<ICaptureString>,
                       public virtual Core::IDisconnect
{
public:
    explicit CStringControl(ICaptureString* string = nullptr);
    ~CStringControl() override;

    ICaptureString* GetWritableString() const { return m_written; }

    void SetValue(const char* text) override { SetValueFromString(text); }
    bool SetValueFromString(const char* text) override;
    void BeginCapture() override;
    void EndCapture() override;

    void Connect(ICaptureString& string) override { Bind(&string); }
    void Disconnect() override { Bind(nullptr); }

private:
    void Bind(ICaptureString* string);

    ICaptureString* m_written = nullptr;
    // This control opened the written string's capture.
    bool m_opened = false;
};

} // namespace Orvex::DataModel::Controls
