/*
 * Writes the connected object to the path that the base class chooses.
 */
#include "Orvex/AppEngine/GUIActions/CSaveObjectAction.h"

#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"

namespace Orvex::AppEngine::GUIActions
{

ICustomAction* CSaveObjectAction::Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    return new CSaveObjectAction(attributes);
}

CSaveObjectAction::CSaveObjectAction(const Containers::IConstNamedAttributes& attributes)
    : CObjectFileActionBase(attributes, "save_context")
{
}

bool CSaveObjectAction::Run()
{
    // Checked first, so that without an object neither a path is chosen nor a file written.
    if (GetObject() == nullptr)
        return false;
    // The target need not exist yet, so the preferred root folder, or else the first, receives a
    // relative path.
    const Core::CCharString path = ChoosePath(false);
    return SaveObjectToFile(GetObject(), path.GetString(), GetApplicativeType().GetString(),
                            GetContext().GetString());
}

} // namespace Orvex::AppEngine::GUIActions
