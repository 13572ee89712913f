#pragma once

#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"
#include "Orvex/AppEngine/SkinModel/TCustomActionFactory.h"

namespace Orvex::AppEngine::GUIActions
{

// "OpenUrl": hands a web address, or a path resolved against the root
// folders, to the desktop, or to the program the skin's `application`
// attribute names. The address may come from a string of the model, and so
// from presets, scripts or other outside input: only the attribute ever
// chooses a program (the application string is looked up for its messages
// but never started), and only an http, https or file address or an existing
// path is passed on, never one that could read as an option. GUI thread;
// nothing waits for the program.
class COpenURLAction final : public CGUIActionBase
{
public:
    static constexpr const char* kTypeName = "OpenUrl";

    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);
    explicit COpenURLAction(const Containers::IConstNamedAttributes& attributes);

    void Execute() override;
    // Always true: a missing object only leaves the attribute's text in use.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

    // An http, https or file address (scheme in any case, something after
    // it) or a path that exists; never empty, never starting with '-', no
    // control character anywhere.
    static bool IsOpenableTarget(const char* target);

private:
    Core::CCharString m_url;
    Core::CCharString m_application;
    Core::CCharString m_urlStringId;
    Core::CCharString m_applicationStringId;
    Core::CCharString m_rootPathIndexParamId;

    const DataModel::IConstCaptureString* m_urlString = nullptr;
    const DataModel::IConstCaptureParam* m_rootPathIndexParam = nullptr;
};

using COpenURLActionFactory = TCustomActionFactory<COpenURLAction>;

} // namespace Orvex::AppEngine::GUIActions
