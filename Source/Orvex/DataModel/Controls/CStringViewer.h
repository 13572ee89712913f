#pragma once

#include "Orvex/Core/IDisconnect.h"
#include "Orvex/DataModel/Controls/CBaseStringViewer.h"
#include "Orvex/DataModel/Core/TIConnect.h"

namespace Orvex::DataModel::Controls
{

// The string viewer that the skin's connect-by-attribute commands bind to a
// model string by id (Connect) and cut when the skin unloads (Disconnect).
class CStringViewer : public CBaseStringViewer,
                      public virtual Core::TIConnect<IConstCaptureString>,
                      public virtual Core::IDisconnect
{
public:
    explicit CStringViewer(const IConstCaptureString* string = nullptr) : CBaseStringViewer(string) {}

    void Connect(IConstCaptureString& string) override { SetString(&string); }
    void Disconnect() override { SetString(nullptr); }
};

} // namespace Orvex::DataModel::Controls
