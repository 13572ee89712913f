#pragma once

#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"
#include "Orvex/AppEngine/SkinModel/TCustomActionFactory.h"

namespace Orvex::AppEngine::GUIActions
{

// "OpenDirectory": opens a folder on the desktop; a file path opens the
// folder that holds it. The path may come from a string of the model, so
// only an existing folder is ever handed to the desktop. GUI thread.
class COpenDirectoryAction final : public CGUIActionBase
{
public:
    static constexpr const char* kTypeName = "OpenDirectory";

    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);
    explicit COpenDirectoryAction(const Containers::IConstNamedAttributes& attributes);

    void Execute() override;
    // Always true: a missing string only leaves the attribute's path in use.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    Core::CCharString m_url;
    Core::CCharString m_urlStringId;
    const DataModel::IConstCaptureString* m_urlString = nullptr;
};

using COpenDirectoryActionFactory = TCustomActionFactory<COpenDirectoryAction>;

} // namespace Orvex::AppEngine::GUIActions
