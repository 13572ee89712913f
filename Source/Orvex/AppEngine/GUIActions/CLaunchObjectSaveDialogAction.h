#pragma once

#include "Orvex/AppEngine/GUIActions/CLaunchObjectDialogActionBase.h"

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine::GUIActions
{

// "DisplayObjectSaveDialog": a save-file dialog with the default extension of
// the file types, then "SaveObject" on the chosen file.
class CLaunchObjectSaveDialogAction : public CLaunchObjectDialogActionBase
{
public:
    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);
    explicit CLaunchObjectSaveDialogAction(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    const Core::CCharString& GetDefaultExtension() const { return m_defaultExtension; }

protected:
    std::unique_ptr<GUI::Dialogs::CFileDialog> MakeDialog() const override;

private:
    Core::CCharString m_defaultExtension;
};

} // namespace Orvex::AppEngine::GUIActions
