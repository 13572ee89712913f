/*
 * Joins a file dialog to an inner action that does the file work on a model object. The derived
 * class supplies both parts: the inner action at construction and the dialog through MakeDialog on
 * each Execute. Connect and Disconnect are forwarded to the inner action, so it must be connected
 * before Execute passes it the chosen path and runs it.
 */
#include "Orvex/AppEngine/GUIActions/CLaunchObjectDialogActionBase.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/GUI/CFileDialog.h"
#include "Orvex/System/FilesAndFolders.h"

#include <cstring>

namespace Orvex::AppEngine::GUIActions
{

CLaunchObjectDialogActionBase::CLaunchObjectDialogActionBase(const Containers::IConstNamedAttributes& attributes,
                                                             std::unique_ptr<CObjectFileActionBase> inner)
    : m_inner(std::move(inner)), m_fileTypes(ReadText(attributes, "file_types", "*")),
      m_title(ReadText(attributes, "title")), m_defaultPath(ReadPath(attributes, "default_path")),
      m_resultParamId(ReadText(attributes, "result_param_id"))
{
    const char* openBundles = attributes.GetAttribute("open_bundles");
    // A missing attribute means true, and only the exact texts "false" and "0" turn it off. The
    // comparison is case-sensitive, so "False" still gives true.
    m_openBundles = openBundles == nullptr || (std::strcmp(openBundles, "false") != 0 && std::strcmp(openBundles, "0") != 0);
    m_inner->SetSilentObject(true);
}

Containers::CNamedAttributes CLaunchObjectDialogActionBase::InnerAttributes(
    const Containers::IConstNamedAttributes& attributes, const char* contextAttribute)
{
    // Derived constructors call this while building the argument for the base constructor, so it
    // has to stay static. Attributes that are absent are left out rather than set empty.
    Containers::CNamedAttributes inner;
    for (const char* name : {"object_id", "applicative_type", contextAttribute})
    {
        if (const char* value = attributes.GetAttribute(name))
            inner.SetAttribute(name, value);
    }
    return inner;
}

bool CLaunchObjectDialogActionBase::Connect(IAppModelConnect& model)
{
    // The inner action borrows this action's listener for the length of its Connect, so what it
    // reports goes to the same place; its own listener is put back afterwards.
    Core::IMessageLog* previous = m_inner->SetListener(GetListener());
    bool resolved = m_inner->Connect(model);
    m_inner->SetListener(previous);
    m_resultParam = Resolve<DataModel::ICaptureParam>(model, m_resultParamId, kWritableParameterKind, resolved);
    return resolved;
}

void CLaunchObjectDialogActionBase::Disconnect()
{
    m_inner->Disconnect();
    m_resultParam = nullptr;
}

void CLaunchObjectDialogActionBase::Execute()
{
    const std::unique_ptr<GUI::Dialogs::CFileDialog> dialog = MakeDialog();
    if (!m_defaultPath.IsEmpty())
    {
        // A folder that cannot be made is still offered: the dialog copes.
        System::CreateFolder(m_defaultPath.GetString());
        dialog->SetInitialFolder(m_defaultPath.GetString());
    }
    dialog->SetTitle(m_title.GetString());
    dialog->AddFilter(m_fileTypes.GetString(), m_fileTypes.GetString());

    char* chosen = nullptr;
    bool success = dialog->Show(Platform::Windowing::WindowHandle(), &chosen);
    // The string takes over the dialog's buffer, so there is no delete[] here and the text
    // outlives the inner Run.
    const Core::CCharString path(chosen, true);
    if (success)
    {
        m_inner->SetFilePath(path.GetString());
        success = m_inner->Run();
    }
    if (m_resultParam != nullptr)
        m_resultParam->SetValue(success ? 1.0 : 0.0);
}

} // namespace Orvex::AppEngine::GUIActions
