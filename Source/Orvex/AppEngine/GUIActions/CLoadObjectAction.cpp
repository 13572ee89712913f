/*
 * Loads a file into a model object through a CObjectFileLoader. The type and context are fixed in
 * the loader at construction, while the object and the "alive" parameter are set on each Connect
 * and dropped on Disconnect.
 */
#include "Orvex/AppEngine/GUIActions/CLoadObjectAction.h"

namespace Orvex::AppEngine::GUIActions
{

ICustomAction* CLoadObjectAction::Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    return new CLoadObjectAction(attributes);
}

CLoadObjectAction::CLoadObjectAction(const Containers::IConstNamedAttributes& attributes)
    : CObjectFileActionBase(attributes, "load_context")
{
    m_loader.SetApplicativeType(GetApplicativeType().GetString());
    m_loader.SetLoadContext(GetContext().GetString());
}

bool CLoadObjectAction::Run()
{
    const Core::CCharString path = ChoosePath(true);
    if (m_loader.LoadFile(path.GetString()))
        return true;
    ShowErrorBox("Load File Error", "Could not load data from file.");
    return false;
}

bool CLoadObjectAction::Connect(IAppModelConnect& model)
{
    // This has to come first, because GetObject below returns what it found. Its result is kept
    // apart from the "alive" lookup, which therefore cannot make Connect fail.
    const bool resolved = ConnectFileObjects(model);
    m_loader.SetObject(GetObject());
    m_loader.SetAliveParam(ResolveAlive(model));
    return resolved;
}

void CLoadObjectAction::Disconnect()
{
    CObjectFileActionBase::Disconnect();
    m_loader.Disconnect();
}

} // namespace Orvex::AppEngine::GUIActions
