#pragma once

#include "Orvex/AppEngine/GUIActions/CObjectActionBase.h"

namespace Orvex::AppEngine::GUIActions
{

// The file side of "LoadObject" and "SaveObject": the path from the file path
// string or the `file_path` attribute, resolved against the root folders with
// the root path index parameter as the preferred one. GUI thread only.
class CObjectFileActionBase : public CObjectActionBase
{
public:
    // Stored normalised; what the dialog actions hand their inner action.
    void SetFilePath(const char* path);
    // The object is looked up without a report when it is missing.
    void SetSilentObject(bool silent) { m_silentObject = silent; }

    // Runs the action; true when the file was read or written.
    virtual bool Run() = 0;
    void Execute() override { Run(); }
    void Disconnect() override;

protected:
    CObjectFileActionBase(const Containers::IConstNamedAttributes& attributes, const char* contextAttribute);

    // The object, the file path string and the root path index parameter.
    bool ConnectFileObjects(IAppModelConnect& model);
    // A relative path joined with a root folder: the first combination that
    // exists, or without mustExist the preferred folder's (else the first's).
    Core::CCharString ChoosePath(bool mustExist) const;

private:
    Core::CCharString m_filePath;
    Core::CCharString m_filePathStringId;
    Core::CCharString m_rootIndexParamId;
    DataModel::IConstCaptureString* m_filePathString = nullptr;
    DataModel::IConstCaptureParam* m_rootIndexParam = nullptr;
    bool m_silentObject = false;
};

} // namespace Orvex::AppEngine::GUIActions
