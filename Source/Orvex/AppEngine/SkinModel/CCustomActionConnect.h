#pragma once

#include "Orvex/Core/TIReturnCommand.h"

namespace Orvex::AppEngine
{

class ICustomAction;
class IModelBuildContext;

// Connects a custom action to the model in the phase "Linking objects...",
// reporting to the model factory's log; the action's own listener is put
// back afterwards. Owns neither.
class CCustomActionConnect : public Core::TIReturnCommand<bool>
{
public:
    CCustomActionConnect(IModelBuildContext& context, ICustomAction& action) : m_context(context), m_action(action) {}

    bool Execute() override;

private:
    IModelBuildContext& m_context;
    ICustomAction& m_action;
};

} // namespace Orvex::AppEngine
