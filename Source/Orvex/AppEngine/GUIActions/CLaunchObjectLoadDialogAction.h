#pragma once

#include "Orvex/AppEngine/GUIActions/CLaunchObjectDialogActionBase.h"

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine::GUIActions
{

// "DisplayObjectLoadDialog": an open-file dialog, then "LoadObject" on the
// chosen file (with its error box).
class CLaunchObjectLoadDialogAction : public CLaunchObjectDialogActionBase
{
public:
    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);
    explicit CLaunchObjectLoadDialogAction(const Containers::IConstNamedAttributes& attributes);

protected:
    std::unique_ptr<GUI::Dialogs::CFileDialog> MakeDialog() const override;
};

} // namespace Orvex::AppEngine::GUIActions
