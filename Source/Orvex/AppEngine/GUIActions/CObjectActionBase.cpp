/*
 * Holds the lookups and the error box that the object actions share. The constructor reads the
 * ids, and derived classes call ConnectObject from their own connecting code, after which
 * GetObject returns the result.
 */
#include "Orvex/AppEngine/GUIActions/CObjectActionBase.h"

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/GUI/CMessageBox.h"

namespace Orvex::AppEngine::GUIActions
{

CObjectActionBase::CObjectActionBase(const Containers::IConstNamedAttributes& attributes, const char* contextAttribute)
    : m_objectId(ReadText(attributes, "object_id")), m_applicativeType(ReadText(attributes, "applicative_type")),
      m_context(ReadText(attributes, contextAttribute))
{
}

bool CObjectActionBase::ConnectObject(IAppModelConnect& model, bool silent)
{
    // An empty id counts as missing without asking the model. The member is assigned either way,
    // so a failed reconnect does not leave the earlier object behind.
    m_object = m_objectId.IsEmpty() ? nullptr : model.GetObject(m_objectId.GetString());
    if (m_object == nullptr && !silent)
        ReportMissingModelObject(GetListener(), m_objectId.GetString());
    return m_object != nullptr;
}

DataModel::ICaptureParam* CObjectActionBase::ResolveAlive(IAppModelConnect& model) const
{
    // This flag is local and discarded: callers learn of a missing parameter only from the null
    // pointer.
    bool resolved = true;
    return Resolve<DataModel::ICaptureParam>(model, Core::CCharString(kAliveParamId), kObjectKind, resolved);
}

void ShowErrorBox(const char* title, const char* text)
{
    GUI::CMessageBox::Descriptor box;
    box.title = title;
    box.text = text;
    box.icon = GUI::CMessageBox::kError;
    GUI::CMessageBox::Show(box);
}

} // namespace Orvex::AppEngine::GUIActions
