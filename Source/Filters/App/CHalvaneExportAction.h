#pragma once

#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"
#include "Orvex/AppEngine/SkinModel/CBaseCustomActionFactory.h"
#include "Orvex/Core/CCharString.h"

#include <cstdint>
#include <memory>

namespace PluginsFilters
{

// One export target: the player template's file name in the data folder's
// Resources/bin, the plug-in file name's suffix, the destination's platform
// folder and the native module extension that target runs.
struct ExportTarget
{
    const char* templateId;
    const char* suffix;
    const char* platformFolder;
    const char* nativeExtension;
};

// The targets in the order they are built: the Linux ones first, then those
// of the other platforms, passed over while no template is shipped for them.
const ExportTarget* GetExportTargets(std::int32_t& count);

// "ExportHalvanePlugin": turns the current script into one player plug-in per
// target whose template is present, into the destination folder's platform
// folders, after checking the identifiers the export dialog's model objects
// hold; writes the result (0 while exporting, 1 failed, 2 succeeded with
// warnings, 3 succeeded), its reason (the last error or warning the export
// logged, "" without one), the log path and, during the export, a temporary
// folder. The script path may be the stored form with the script folders'
// macros. An export that builds no plug-in fails. Every step goes to a log
// file in the user folder's Logs, emptied at each export after a written one
// and deleted with the action. Runs on the GUI thread, inside Execute.
class CHalvaneExportAction : public Orvex::AppEngine::GUIActions::CGUIActionBase
{
public:
    enum EResult
    {
        kExporting = 0,
        kFailed = 1,
        kSucceededWithWarnings = 2,
        kSucceeded = 3,
    };

    // `dataFolder`: the application's data folder, whose Resources/bin holds
    // the templates and Skins the generic skin; empty: the program's.
    CHalvaneExportAction(const Orvex::Containers::IConstNamedAttributes& attributes, const char* dataFolder);
    ~CHalvaneExportAction() override;

    void Execute() override;
    // True when the identifier, the DSP file and the destination were found.
    bool Connect(Orvex::AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

    // The export; its result as written to the result parameter.
    EResult ExportPluginPackage();
    // The log file's path; empty before the first export.
    const char* GetLogPath() const { return m_logPath.GetString(); }

private:
    struct SIds;
    struct SObjects;
    class CExportLog;

    bool OpenLog();
    // The temporary folder (empty when none was made).
    Orvex::Core::CCharString MakeTempFolder();
    void Log(int type, const char* text);

    std::unique_ptr<SIds> m_ids;
    std::unique_ptr<SObjects> m_objects;
    Orvex::Core::CCharString m_dataFolder;
    Orvex::Core::CCharString m_logPath;
    std::unique_ptr<CExportLog> m_log;
};

class CHalvaneExportActionFactory : public Orvex::AppEngine::CBaseCustomActionFactory
{
public:
    // The application's data folder for the actions; null or empty: the
    // program's.
    explicit CHalvaneExportActionFactory(const char* dataFolder = nullptr);

    Orvex::AppEngine::ICustomActionFactory* Clone() const override;
    // A new action owned by the caller; never null.
    Orvex::AppEngine::ICustomAction* CreateAction(const Orvex::Containers::IConstNamedAttributes& attributes) override;

private:
    Orvex::Core::CCharString m_dataFolder;
};

// A plug-in name that may name files: no '/', no "..", no control character.
bool IsValidPluginName(const char* name);

} // namespace PluginsFilters
