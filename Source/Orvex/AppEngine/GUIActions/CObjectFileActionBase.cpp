/*
 * Works out which object and which path a file action uses. The constructor reads a fixed path and
 * the ids, ConnectFileObjects turns the ids into model objects, and ChoosePath combines them when
 * the action runs. The path string is read at that moment, so a text changed after connecting is
 * still picked up.
 */
#include "Orvex/AppEngine/GUIActions/CObjectFileActionBase.h"

#include "Orvex/Containers/IConstNamedAttributes.h"

#include "Orvex/CoreUtilities/FolderList.h"
#include "Orvex/CoreUtilities/PathUtilities.h"

namespace Orvex::AppEngine::GUIActions
{

CObjectFileActionBase::CObjectFileActionBase(const Containers::IConstNamedAttributes& attributes,
                                             const char* contextAttribute)
    : CObjectActionBase(attributes, contextAttribute), m_filePath(ReadPath(attributes, "file_path")),
      m_filePathStringId(ReadText(attributes, "file_path_string_id")),
      m_rootIndexParamId(ReadText(attributes, "root_path_index_param_id"))
{
    SetRootFolders(attributes.GetAttribute("root_path"));
}

void CObjectFileActionBase::SetFilePath(const char* path)
{
    m_filePath = path;
    CoreUtilities::NormalizePath(m_filePath);
}

bool CObjectFileActionBase::ConnectFileObjects(IAppModelConnect& model)
{
    // Starts with the object's own result and hands the same flag to both lookups. The silent
    // setting is read here, so it has to be set before connecting.
    bool resolved = ConnectObject(model, m_silentObject);
    m_filePathString = Resolve<DataModel::IConstCaptureString>(model, m_filePathStringId, kObjectKind, resolved);
    m_rootIndexParam = Resolve<DataModel::IConstCaptureParam>(model, m_rootIndexParamId, kParameterKind, resolved);
    return resolved;
}

void CObjectFileActionBase::Disconnect()
{
    ForgetObject();
    m_filePathString = nullptr;
    m_rootIndexParam = nullptr;
}

Core::CCharString CObjectFileActionBase::ChoosePath(bool mustExist) const
{
    // A connected string wins even when its text is empty; the attribute's path is used only when
    // there is no string.
    Core::CCharString path = m_filePathString != nullptr ? Core::CCharString(ReadString(m_filePathString)) : m_filePath;
    CoreUtilities::NormalizePath(path);
    if (GetRootFolders().GetCount() > 0)
    {
        const std::int32_t preferred = ReadIndex(m_rootIndexParam, -1);
        CoreUtilities::FindFileInFolders(GetRootFolders(), path, mustExist, preferred);
    }
    return path;
}

} // namespace Orvex::AppEngine::GUIActions
