#pragma once

#include "Orvex/AppEngine/GUIActions/CObjectFileActionBase.h"
#include "Orvex/AppEngine/GUIActions/CObjectFileLoader.h"

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine::GUIActions
{

// "LoadObject": reads the model object named by `object_id` from an object
// file; a failure shows "Could not load data from file." in a "Load File
// Error" box. GUI thread only.
class CLoadObjectAction : public CObjectFileActionBase
{
public:
    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);
    explicit CLoadObjectAction(const Containers::IConstNamedAttributes& attributes);

    // True when the object read the file; the error box was shown otherwise.
    bool Run() override;
    // True when the object and every other id given were found; the skin's
    // "alive" parameter is looked up too but never counts.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    CObjectFileLoader m_loader;
};

} // namespace Orvex::AppEngine::GUIActions
