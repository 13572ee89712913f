#pragma once

#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"
#include "Orvex/AppEngine/GUIActions/CObjectFileActionBase.h"
#include "Orvex/Containers/CNamedAttributes.h"

#include <memory>

namespace Orvex::GUI::Dialogs
{
class CFileDialog;
}

namespace Orvex::AppEngine::GUIActions
{

// "DisplayObjectLoadDialog" and "DisplayObjectSaveDialog": a file dialog
// whose chosen file an inner load or save action (built with the object id
// only, finding its object silently) then reads or writes. The result
// parameter reads 1 only when a file was chosen and the inner action
// succeeded, else 0. GUI thread only.
class CLaunchObjectDialogActionBase : public CGUIActionBase
{
public:
    void Execute() override;
    // True when the object and the result parameter (when given) were found.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

    CObjectFileActionBase& GetInnerAction() { return *m_inner; }
    // Stored for skins that set it; the dialogs here know no bundle folders.
    bool GetOpenBundles() const { return m_openBundles; }

protected:
    CLaunchObjectDialogActionBase(const Containers::IConstNamedAttributes& attributes,
                                  std::unique_ptr<CObjectFileActionBase> inner);

    // A new dialog of the form: open with its file-must-exist option, or save
    // with the default extension.
    virtual std::unique_ptr<GUI::Dialogs::CFileDialog> MakeDialog() const = 0;
    const Core::CCharString& GetFileTypes() const { return m_fileTypes; }

    // The attributes the inner action is built from: the object id, the
    // applicative type and the named context.
    static Containers::CNamedAttributes InnerAttributes(const Containers::IConstNamedAttributes& attributes,
                                                        const char* contextAttribute);

private:
    std::unique_ptr<CObjectFileActionBase> m_inner;
    Core::CCharString m_fileTypes;
    Core::CCharString m_title;
    Core::CCharString m_defaultPath;
    Core::CCharString m_resultParamId;
    bool m_openBundles;
    DataModel::ICaptureParam* m_resultParam = nullptr;
};

} // namespace Orvex::AppEngine::GUIActions
