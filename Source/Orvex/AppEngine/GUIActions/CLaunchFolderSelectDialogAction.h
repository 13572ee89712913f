#pragma once

#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"
#include "Orvex/AppEngine/SkinModel/TCustomActionFactory.h"

namespace Orvex::AppEngine::GUIActions
{

// "DisplayFolderSelectDialog": asks the user for a folder, starting from the
// file path string's folder (resolved against the root folders), and writes
// the choice back relative to the root folder that holds it. Nothing is
// written on cancel. GUI thread; the chooser runs its own modal loop.
class CLaunchFolderSelectDialogAction final : public CGUIActionBase
{
public:
    static constexpr const char* kTypeName = "DisplayFolderSelectDialog";

    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);
    explicit CLaunchFolderSelectDialogAction(const Containers::IConstNamedAttributes& attributes);

    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    Core::CCharString m_filePathStringId;
    DataModel::ICaptureString* m_filePathString = nullptr;
};

using CLaunchFolderSelectDialogActionFactory = TCustomActionFactory<CLaunchFolderSelectDialogAction>;

} // namespace Orvex::AppEngine::GUIActions
