#pragma once

#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"
#include "Orvex/AppEngine/SkinModel/CBaseCustomActionFactory.h"

namespace PluginsFilters
{

// "GenerateHalvaneGUID": writes a new GUID as 32 upper-case hexadecimal
// digits (no braces, no dashes) into the model string named by "string_id",
// the text the export reads as the plug-in GUID; the empty text when no GUID
// can be made. GUI thread.
class CHalvaneGenerateGUIDAction : public Orvex::AppEngine::GUIActions::CGUIActionBase
{
public:
    explicit CHalvaneGenerateGUIDAction(const char* stringId);

    void Execute() override;
    // True when the string was found.
    bool Connect(Orvex::AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

private:
    Orvex::Core::CCharString m_stringId;
    Orvex::DataModel::ICaptureString* m_string = nullptr;
};

class CHalvaneGenerateGUIDActionFactory : public Orvex::AppEngine::CBaseCustomActionFactory
{
public:
    Orvex::AppEngine::ICustomActionFactory* Clone() const override;
    // A new action owned by the caller; never null.
    Orvex::AppEngine::ICustomAction* CreateAction(const Orvex::Containers::IConstNamedAttributes& attributes) override;
};

// A new GUID's text: a new 33-character array (free with delete[]), or null
// when the system gives no random bytes. Any thread.
char* MakeGuidText();

} // namespace PluginsFilters
