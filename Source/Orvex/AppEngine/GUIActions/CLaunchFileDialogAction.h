#pragma once

#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"

#include <memory>

namespace Orvex::GUI::Dialogs
{
class CFileDialog;
}

namespace Orvex::AppEngine::GUIActions
{

// "DisplayFileOpenDialog" and "DisplayFileSaveDialog": ask the user for a
// file, starting from the file path string (relative paths tried against the
// root folders), and write the choice back: the path (relative to the root
// folder that holds it), that folder's index, the file's name without its
// extension, and the result (1 chosen, 0 cancelled or failed). The dialog is
// modal and runs its own loop inside Execute. GUI thread.
class CLaunchFileDialogAction : public CGUIActionBase
{
public:
    CLaunchFileDialogAction(const char* filePathStringId, const char* fileTypes);

    // The attributes that the factory sets after creating the action.
    void ReadSettings(const Containers::IConstNamedAttributes& attributes);

    void Execute() override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

    const Core::CCharString& GetDefaultExtension() const { return m_defaultExtension; }
    bool GetOpenBundles() const { return m_openBundles; }

protected:
    virtual bool IsSaveForm() const = 0;

private:
    // Steps that prepare the dialog from the strings and the root folders.
    void Prepare(GUI::Dialogs::CFileDialog& dialog) const;
    void WriteChoice(const char* chosen);

    Core::CCharString m_filePathStringId;
    Core::CCharString m_fileTypes;
    bool m_openBundles = true;
    Core::CCharString m_fileNameStringId;
    Core::CCharString m_title;
    Core::CCharString m_resultParamId;
    Core::CCharString m_rootPathIndexParamId;
    Core::CCharString m_defaultPath;
    Core::CCharString m_defaultExtension;

    DataModel::ICaptureString* m_filePathString = nullptr;
    DataModel::ICaptureString* m_fileNameString = nullptr;
    DataModel::ICaptureParam* m_resultParam = nullptr;
    DataModel::ICaptureParam* m_rootPathIndexParam = nullptr;
};

class CLaunchFileOpenDialogAction final : public CLaunchFileDialogAction
{
public:
    static constexpr const char* kTypeName = "DisplayFileOpenDialog";
    using CLaunchFileDialogAction::CLaunchFileDialogAction;

protected:
    bool IsSaveForm() const override { return false; }
};

class CLaunchFileSaveDialogAction final : public CLaunchFileDialogAction
{
public:
    static constexpr const char* kTypeName = "DisplayFileSaveDialog";
    using CLaunchFileDialogAction::CLaunchFileDialogAction;

protected:
    bool IsSaveForm() const override { return true; }
};

} // namespace Orvex::AppEngine::GUIActions
