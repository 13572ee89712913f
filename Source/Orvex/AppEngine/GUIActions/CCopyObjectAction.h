#pragma once

#include "Orvex/AppEngine/GUIActions/CObjectActionBase.h"
#include "Orvex/AppEngine/GUIActions/CObjectDataProvider.h"

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::System
{
class IClipboard;
}

namespace Orvex::AppEngine::GUIActions
{

// "CopyObject": puts the model object named by `object_id` on the system
// clipboard in the form its applicative type chooses. The data is prepared
// in full first and replaces the clipboard's content only then: a copy that
// fails leaves the clipboard as it was. Failures are not reported. GUI
// thread only.
class CCopyObjectAction : public CObjectActionBase
{
public:
    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);
    explicit CCopyObjectAction(const Containers::IConstNamedAttributes& attributes);

    void Execute() override;
    // True when the object was found; recomputes the format name.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

    // The clipboard copies go to: the system clipboard unless set (not
    // owned).
    void SetClipboard(System::IClipboard* clipboard) { m_clipboard = clipboard; }
    const CObjectDataProvider& GetProvider() const { return m_provider; }

    // Writes the provider's data into the clipboard, replacing its content
    // only when the data could be written whole. True on success.
    static bool ReplaceClipboardContent(CObjectDataProvider& provider, System::IClipboard& clipboard);

private:
    CObjectDataProvider m_provider;
    System::IClipboard* m_clipboard = nullptr;
};

} // namespace Orvex::AppEngine::GUIActions
