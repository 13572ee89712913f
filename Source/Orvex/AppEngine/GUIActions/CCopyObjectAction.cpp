/*
 * Copies a model object to a clipboard. Connect resolves the object and hands it to the data
 * provider, Execute lets the provider write into a staging clipboard, and Disconnect makes action
 * and provider forget the object.
 */
#include "Orvex/AppEngine/GUIActions/CCopyObjectAction.h"

#include "Orvex/AppEngine/GUIActions/CStagingClipboard.h"
#include "Orvex/System/CClipboard.h"

namespace Orvex::AppEngine::GUIActions
{

ICustomAction* CCopyObjectAction::Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    return new CCopyObjectAction(attributes);
}

CCopyObjectAction::CCopyObjectAction(const Containers::IConstNamedAttributes& attributes)
    : CObjectActionBase(attributes, "copy_context"),
      m_provider(GetApplicativeType().GetString(), GetContext().GetString())
{
}

bool CCopyObjectAction::Connect(IAppModelConnect& model)
{
    const bool resolved = ConnectObject(model, false);
    // Passed on even when the lookup failed, so that the provider never keeps a different object
    // from the action's.
    m_provider.SetObject(GetObject());
    // Looked up (and reported when missing) as the other object actions do;
    // a copy never changes it.
    ResolveAlive(model);
    return resolved;
}

void CCopyObjectAction::Disconnect()
{
    ForgetObject();
    m_provider.Disconnect();
}

void CCopyObjectAction::Execute()
{
    ReplaceClipboardContent(m_provider, m_clipboard != nullptr ? *m_clipboard : System::CClipboard::GetInstance());
}

bool CCopyObjectAction::ReplaceClipboardContent(CObjectDataProvider& provider, System::IClipboard& clipboard)
{
    CStagingClipboard staging;
    // The order matters: when WriteData fails, && stops before the target clipboard is touched.
    return provider.WriteData(&staging, nullptr) && staging.ReplaceContentOf(clipboard);
}

} // namespace Orvex::AppEngine::GUIActions
