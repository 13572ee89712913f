#pragma once

#include "Orvex/AppEngine/GUIActions/CObjectFileActionBase.h"

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine::GUIActions
{

// "SaveObject": writes the model object named by `object_id` to an object
// file (or through its own file saver); a failure is not reported. GUI
// thread only.
class CSaveObjectAction : public CObjectFileActionBase
{
public:
    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);
    explicit CSaveObjectAction(const Containers::IConstNamedAttributes& attributes);

    // True when the file was written.
    bool Run() override;
    bool Connect(IAppModelConnect& model) override { return ConnectFileObjects(model); }
};

} // namespace Orvex::AppEngine::GUIActions
