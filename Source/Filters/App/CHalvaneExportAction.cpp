/*
 * Turns the script or native module named in the model into one plug-in per buildable row of a
 * fixed target table. The constructor reads object ids from attributes, Connect turns them into
 * model pointers, and Execute runs the whole export in one call on the pointers Connect left. The
 * export fills a single project object, then hands that same project to BuildPluginBundle once per
 * target. Failed checks are recorded and the run goes on, so one log can report several problems.
 * That log object outlives an export and also supplies the reason text published beside the
 * result.
 */
#include "Filters/App/CHalvaneExportAction.h"

#include "Filters/App/PathText.h"
#include "Filters/App/PluginBundleBuilder.h"
#include "Filters/CHlvPlayerProject.h"
#include "Filters/HalvaneFolders.h"
#include "Orvex/Audio/DSP/ProcessInfoUtils.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/CoreUtilities/CFileMessageLog.h"
#include "Orvex/CoreUtilities/ModuleDataFolders.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Orvex/System/TempNames.h"

#include <atomic>
#include <chrono>
#include <iterator>
#include <string>

namespace PluginsFilters
{

namespace
{

using Orvex::Core::CCharString;
using Orvex::Core::IMessageLog;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::ICaptureString;
using Orvex::DataModel::IConstCaptureParam;
using Orvex::DataModel::IConstCaptureString;
namespace Actions = Orvex::AppEngine::GUIActions;
namespace Paths = Orvex::CoreUtilities;
using AppPaths::Adopt;
using AppPaths::Join;

// Row order is build order. The template id is both the file looked up in the template folder and
// the label used in messages. The suffix is appended straight to the plug-in name, hence its
// leading space: "Echo" with the first row gives "Linux-x86_64/Echo VST.so". Rows that share a
// platform folder need different suffixes, or a later bundle would land on an earlier one's path.
constexpr ExportTarget kTargets[] = {
    {"vst2.linux.x64", " VST.so", "Linux-x86_64", ".x64"},
    {"vst3.linux.x64", " VST3.vst3", "Linux-x86_64", ".x64"},
    {"vst2.win.x64", " VST.dll", "Win-x64", ".x64"},
    {"vst3.win.x64", " VST3.vst3", "Win-x64", ".x64"},
    {"aax.win.x64", " AAX.aaxplugin", "Win-x64", ".x64"},
    {"dx.win.x64", " DX.dll", "Win-x64", ".x64"},
    {"vst2.win.x86", " VST.dll", "Win-x86", ".x86"},
    {"vst3.win.x86", " VST3.vst3", "Win-x86", ".x86"},
    {"aax.win.x86", " AAX.aaxplugin", "Win-x86", ".x86"},
    {"dx.win.x86", " DX.dll", "Win-x86", ".x86"},
    {"rtas.win.x86", " RTAS.dpm", "Win-x86", ".x86"},
    {"vst2.mac", " VST.vst", "MacOSX", ".bin"},
    {"vst3.mac", " VST3.vst3", "MacOSX", ".bin"},
    {"aax.mac", " AAX.aaxplugin", "MacOSX", ".bin"},
    {"au.mac", " AU.component", "MacOSX", ".bin"},
    {"rtas.mac", " RTAS.dpm", "MacOSX", ".bin"},
};

// Codes for the project's product info, not the values of the plug-in type parameter; the export
// maps one to the other by ranges.
constexpr std::int32_t kUndefinedCategory = 13;
constexpr std::int32_t kInstrumentCategory = 1;
constexpr std::int32_t kMIDIEffectCategory = 2;

// A missing parameter counts as off. Options that must keep the project's default when they are
// missing are therefore tested against null where they are used, not through this helper.
bool IsOn(const IConstCaptureParam* param)
{
    return param != nullptr && param->GetValue() > 0.5;
}

// Writes a string inside its own capture, so that its listeners see one edit.
void WriteCaptured(ICaptureString* string, const char* value)
{
    // The model's output strings are optional and are passed in unchecked, so null has to be a
    // quiet no-op.
    if (string == nullptr)
        return;
    string->BeginCapture();
    string->SetValue(value);
    string->EndCapture();
}

// Log names must differ between the actions of one process and between
// processes: a monotonic count with a process-wide counter.
CCharString MakeLogFileName()
{
    // The static is shared by all actions of the process, so two logs named within the same clock
    // tick still differ. fetch_add returns the old value, so the first name ends in 1.
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    CCharString name;
    name.Format("exportlog-%lld-%u.txt", static_cast<long long>(ticks), counter.fetch_add(1) + 1u);
    return name;
}

} // namespace

// The export's log file; it also keeps the reason the window shows beside
// the outcome: the current export's last error, else its last warning,
// whether the action or the bundle builder logged it.
class CHalvaneExportAction::CExportLog : public Orvex::CoreUtilities::CFileMessageLog
{
public:
    using CFileMessageLog::CFileMessageLog;

    // Copies the text before passing it on, so the reason can be given without reading the file
    // back. One text is kept per severity: after error A and then error B the reason is B. Other
    // message types reach the file without touching the reason.
    void LogMessage(int type, const char* text, unsigned level) override
    {
        if (type == kError)
            m_lastError.Assign(text != nullptr ? text : "");
        else if (type == kWarning)
            m_lastWarning.Assign(text != nullptr ? text : "");
        CFileMessageLog::LogMessage(type, text, level);
    }
    void StartExport()
    {
        // One log object serves all exports of an action. GetReason falls back to the stored
        // warning without asking whether one was logged, so a text left from the previous run
        // would be reported for an export that had no warning.
        Restart();
        m_lastError.Assign("");
        m_lastWarning.Assign("");
    }
    // An error wins even when a warning came later. The pointer belongs to a member string, so it
    // has to be used before the next message or StartExport changes that string.
    const char* GetReason() const { return HasMessages(kError) ? m_lastError.GetString() : m_lastWarning.GetString(); }

private:
    CCharString m_lastError;
    CCharString m_lastWarning;
};

// The count is taken from the array, so a new row needs no change here. The table is static: the
// pointer stays valid and is not to be freed.
const ExportTarget* GetExportTargets(std::int32_t& count)
{
    count = static_cast<std::int32_t>(std::size(kTargets));
    return kTargets;
}

// Two dots are refused anywhere, so "A..B" fails while "A.B" passes. Null and empty names pass,
// because the export then uses "Plugin" as the file name.
bool IsValidPluginName(const char* name)
{
    if (name == nullptr)
        return true;
    const std::string text(name);
    if (text.find('/') != std::string::npos || text.find("..") != std::string::npos)
        return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // hence below 0x20, and a name with an accented letter would be refused.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

// The model object ids, in the attribute table's order.
struct CHalvaneExportAction::SIds
{
    CCharString pluginId;
    CCharString guid;
    CCharString manufacturerId;
    CCharString name;
    CCharString manufacturer;
    CCharString dspFile;
    CCharString destFolder;
    CCharString useGenericParams;
    CCharString useGenericSkin;
    CCharString pluginType;
    CCharString enableMeters;
    CCharString enableEncryption;
    CCharString result;
    CCharString tempPath;
    CCharString logPath;
    CCharString ioConfigPath;
    CCharString resultMessage;
};

// Borrowed model pointers, null before Connect, after Disconnect and for optional objects that
// were not found. The const interfaces are inputs, the writable ones outputs. Disconnect clears by
// assigning a fresh object, so a new field needs its null initialiser.
struct CHalvaneExportAction::SObjects
{
    const IConstCaptureString* pluginId = nullptr;
    const IConstCaptureString* guid = nullptr;
    const IConstCaptureString* manufacturerId = nullptr;
    const IConstCaptureString* name = nullptr;
    const IConstCaptureString* manufacturer = nullptr;
    const IConstCaptureString* dspFile = nullptr;
    const IConstCaptureString* destFolder = nullptr;
    const IConstCaptureParam* useGenericParams = nullptr;
    const IConstCaptureParam* useGenericSkin = nullptr;
    const IConstCaptureParam* pluginType = nullptr;
    const IConstCaptureParam* enableMeters = nullptr;
    const IConstCaptureParam* enableEncryption = nullptr;
    ICaptureParam* result = nullptr;
    ICaptureString* tempPath = nullptr;
    ICaptureString* logPath = nullptr;
    const IConstCaptureString* ioConfigPath = nullptr;
    ICaptureString* resultMessage = nullptr;
};

// Gathers ids and folders only; no model object is looked up before Connect. An attribute that
// yields an empty id leaves an optional object unconnected later on.
CHalvaneExportAction::CHalvaneExportAction(const Orvex::Containers::IConstNamedAttributes& attributes,
                                           const char* dataFolder)
    : m_ids(std::make_unique<SIds>()), m_objects(std::make_unique<SObjects>()),
      m_dataFolder(dataFolder != nullptr ? dataFolder : "")
{
    SIds& ids = *m_ids;
    ids.pluginId = ReadText(attributes, "plugin_id_string_id");
    ids.guid = ReadText(attributes, "plugin_guid_string_id");
    ids.manufacturerId = ReadText(attributes, "plugin_manufacturer_id_string_id");
    ids.name = ReadText(attributes, "plugin_name_string_id");
    ids.manufacturer = ReadText(attributes, "plugin_manufacturer_string_id");
    ids.dspFile = ReadText(attributes, "dsp_file_string_id");
    ids.destFolder = ReadText(attributes, "dest_folder_string_id");
    ids.useGenericParams = ReadText(attributes, "use_generic_params_param_id");
    ids.useGenericSkin = ReadText(attributes, "use_generic_skin_param_id");
    ids.pluginType = ReadText(attributes, "plugin_type_param_id");
    ids.enableMeters = ReadText(attributes, "enable_meters_param_id");
    ids.enableEncryption = ReadText(attributes, "enable_encryption_param_id");
    ids.result = ReadText(attributes, "result_param_id");
    ids.tempPath = ReadText(attributes, "temp_path_string_id");
    ids.logPath = ReadText(attributes, "log_path_string_id");
    ids.ioConfigPath = ReadText(attributes, "io_config_path_string_id");
    ids.resultMessage = ReadText(attributes, "result_message_string_id");
    // These roots serve ResolveAgainstRootFolders, which the export calls on the I/O configuration
    // path.
    SetRootFolders(attributes.GetAttribute("io_config_root_path"));
    // Settled once here, so that templates, generic skin and factory scripts are all looked up
    // beneath the same folder.
    if (m_dataFolder.IsEmpty())
        Paths::GetModuleDataFolder(m_dataFolder);
}

CHalvaneExportAction::~CHalvaneExportAction()
{
    if (m_log == nullptr)
        return;
    // The log object is destroyed before its file is deleted, since Windows by default refuses to
    // delete a file that is still open. Without a log object there is no file to remove.
    m_log.reset();
    Orvex::System::DeleteFile(m_logPath.GetString());
}

// The lookups come in two grades: `text` asks the model even for an empty id, while `optionalText`
// and `param` skip empty ids without a lookup. Only three objects decide the return value; the
// other pointers may stay null after a successful Connect, so code that uses them directly has to
// test them.
bool CHalvaneExportAction::Connect(Orvex::AppEngine::IAppModelConnect& model)
{
    const SIds& ids = *m_ids;
    SObjects& objects = *m_objects;
    IMessageLog* listener = GetListener();
    auto text = [&](const CCharString& id) {
        return Orvex::AppEngine::GetModelObject<IConstCaptureString>(model, id.GetString(), listener,
                                                                    Actions::kStringKind);
    };
    auto optionalText = [&](const CCharString& id) {
        return id.IsEmpty() ? nullptr : text(id);
    };
    auto param = [&](const CCharString& id) {
        return id.IsEmpty() ? nullptr
                            : Orvex::AppEngine::GetModelObject<IConstCaptureParam>(model, id.GetString(), listener,
                                                                                  Actions::kParameterKind);
    };
    // Resolve needs a flag to report into, but the outputs do not decide whether the action can
    // run, so its value is not read.
    bool unused = true;
    objects.pluginId = text(ids.pluginId);
    objects.guid = optionalText(ids.guid);
    objects.manufacturerId = optionalText(ids.manufacturerId);
    objects.name = text(ids.name);
    objects.manufacturer = text(ids.manufacturer);
    objects.dspFile = text(ids.dspFile);
    objects.destFolder = text(ids.destFolder);
    objects.useGenericParams = param(ids.useGenericParams);
    objects.useGenericSkin = param(ids.useGenericSkin);
    objects.pluginType = param(ids.pluginType);
    objects.enableMeters = param(ids.enableMeters);
    objects.enableEncryption = param(ids.enableEncryption);
    objects.result = Resolve<ICaptureParam>(model, ids.result, Actions::kWritableParameterKind, unused);
    objects.tempPath = Resolve<ICaptureString>(model, ids.tempPath, Actions::kWritableStringKind, unused);
    objects.logPath = Resolve<ICaptureString>(model, ids.logPath, Actions::kWritableStringKind, unused);
    objects.ioConfigPath = optionalText(ids.ioConfigPath);
    objects.resultMessage = Resolve<ICaptureString>(model, ids.resultMessage, Actions::kWritableStringKind, unused);
    return objects.pluginId != nullptr && objects.dspFile != nullptr && objects.destFolder != nullptr;
}

// The ids stay, so a later Connect can resolve the same objects again. The log stays too, and with
// it the path GetLogPath returns.
void CHalvaneExportAction::Disconnect()
{
    *m_objects = SObjects();
}

void CHalvaneExportAction::Execute()
{
    // The returned result is dropped: whoever triggers the action learns the outcome from the
    // result parameter and the message string.
    ExportPluginPackage();
}

void CHalvaneExportAction::Log(int type, const char* text)
{
    if (m_log != nullptr)
        m_log->LogMessage(type, text, 0);
}

// m_log is set even when false is returned, and the export counts on that: it uses m_log directly
// after this call. The path is published in the model whether or not the file could be opened.
bool CHalvaneExportAction::OpenLog()
{
    CCharString folder(GetUserFolder(nullptr, nullptr), true);
    Paths::AppendPathComponent(folder, "Logs");
    Orvex::System::CreateFolder(folder.GetString());
    m_logPath = Join(folder, MakeLogFileName().GetString());
    m_log = std::make_unique<CExportLog>(m_logPath.GetString());
    WriteCaptured(m_objects->logPath, m_logPath.GetString());
    return m_log->IsFileOpen();
}

// Returns an empty string both when the model has no temp path object, in which case no folder is
// made, and when making the folder fails. The capture spans the clearing, the creation and the new
// value, so listeners get them as one edit.
CCharString CHalvaneExportAction::MakeTempFolder()
{
    ICaptureString* string = m_objects->tempPath;
    if (string == nullptr)
        return CCharString();
    string->BeginCapture();
    string->SetValue("");
    char* made = nullptr;
    const bool created = Orvex::System::MakeTempFolder("halvane-export-", &made);
    CCharString folder(made != nullptr ? made : "");
    // The array is freed on success and failure alike; delete[] accepts null.
    delete[] made;
    // The subfolder is tried only when its parent was made, and both are needed for the folder to
    // count as usable.
    const bool skins = created && Orvex::System::CreateFolder(Join(folder, "Skins").GetString());
    string->SetValue(folder.GetString());
    string->EndCapture();
    if (!created || !skins)
    {
        Log(IMessageLog::kWarning, "Could not create temp export directory");
        // The caller gets an empty string and so could not clean up a folder whose subfolder
        // failed; it is removed here.
        if (created)
            Orvex::System::DeleteFolder(folder.GetString());
        return CCharString();
    }
    return folder;
}

// Runs in phases: publish the exporting state, prepare log and temporary folder, fill the project,
// build target by target, publish the outcome. `succeeded` only ever goes from true to false.
// Warnings do not touch it; they are kept by the log and lower the result at the end.
CHalvaneExportAction::EResult CHalvaneExportAction::ExportPluginPackage()
{
    SObjects& objects = *m_objects;
    // Passing through 0 makes a repeated outcome visible: two exports that both end in 3 still
    // show as 3, 0, 3.
    if (objects.result != nullptr)
        Actions::WriteParam(objects.result, kExporting);
    WriteCaptured(objects.resultMessage, "");
    // The log is opened by the first export and kept; later ones start it afresh under the same
    // path.
    if (m_log == nullptr)
        OpenLog();
    m_log->StartExport();

    // Listeners of the temp path string hear of the folder during this call, before a bundle is
    // built, so files they put there can still be picked up as the extra folder.
    const CCharString tempFolder = MakeTempFolder();
    Log(IMessageLog::kInformation, "Exporting plug-in");

    bool succeeded = true;
    CHlvPlayerProject project;
    auto& ids = project.metadata.identification;
    auto& product = project.metadata.productInfo;
    // The checks do not return early, so a single run can name several bad identifiers.
    if (!SetIdentifier(ids.identifier, Actions::ReadString(objects.pluginId)))
    {
        Log(IMessageLog::kError, "Invalid plug-in ID");
        succeeded = false;
    }
    if (objects.guid != nullptr && !SetGuidText(ids, Actions::ReadString(objects.guid)))
    {
        Log(IMessageLog::kError, "Invalid plug-in GUID");
        succeeded = false;
    }
    if (objects.manufacturerId != nullptr && !SetManufacturerId(ids, Actions::ReadString(objects.manufacturerId)))
    {
        Log(IMessageLog::kError, "Invalid Manufacturer ID");
        succeeded = false;
    }
    const CCharString name(Actions::ReadString(objects.name));
    product.SetName(name.GetString());
    const CCharString manufacturer(Actions::ReadString(objects.manufacturer));
    product.SetManufacturer(manufacturer.GetString());
    project.metadata.packageInfo.Set(manufacturer.GetString(), name.GetString(), "");
    CCharString copyright("(c) ");
    copyright.Append(manufacturer);
    product.SetCopyright(copyright.GetString());
    // A manufacturer "Acme" gives "com.Acme", which MakeReverseIdText then turns into the stored
    // identifier.
    CCharString reverseId("com.");
    reverseId.Append(manufacturer);
    ids.manufacturerReverseId = MakeReverseIdText(reverseId.GetString());

    CHlvPlayerConfig& config = project.config;
    if (objects.useGenericParams != nullptr)
    {
        // The parameter says generic and the config says custom, hence the inverted test: 0 sets
        // both flags, 1 clears both. Without the parameter the config keeps its defaults.
        const bool custom = objects.useGenericParams->GetValue() < 0.5;
        config.useCustomParameters = custom;
        config.hideUnusedParameters = custom;
    }
    // Set first, so that a missing type parameter still leaves a defined category.
    product.SetCategory(kUndefinedCategory);
    if (objects.pluginType != nullptr)
    {
        // The choice arrives as a double, so ranges replace equality: 1.0 gives instrument, 2.0
        // gives MIDI effect, and 0.0 keeps undefined, as does exactly 1.5, which lies in neither
        // range.
        const double type = objects.pluginType->GetValue();
        if (type > 0.5 && type < 1.5)
            product.SetCategory(kInstrumentCategory);
        else if (type > 1.5)
            product.SetCategory(kMIDIEffectCategory);
    }
    // This can only switch meters off; a missing parameter leaves the config's default.
    if (objects.enableMeters != nullptr && objects.enableMeters->GetValue() < 0.5)
        config.enableMeters = false;

    const CCharString ioConfig(Actions::ReadString(objects.ioConfigPath));
    if (!ioConfig.IsEmpty())
    {
        CCharString path(ioConfig);
        Orvex::Serialization::CXmlDataObject document("Root", Orvex::Serialization::CXmlDataObject::kAttributeMode);
        // Each step needs the one before it: the path must resolve before the document is loaded,
        // and the document must load before its content is read. The first failure ends the chain.
        const bool read = ResolveAgainstRootFolders(path, -1) >= 0 && document.LoadFile(path.GetString()) &&
                          Orvex::Audio::DSP::ProcessInfoUtils::ReadProcessInfo(document, "content",
                                                                              config.audioConfiguration);
        if (!read)
        {
            // A failed read may have filled part of the configuration, so it is replaced by the
            // one a new config starts with. As this is a warning, the export can still end as
            // kSucceededWithWarnings.
            config.audioConfiguration = CHlvPlayerConfig().audioConfiguration;
            Log(IMessageLog::kWarning, "Audio I/O not set. Using default configuration: up to 8 channels.");
        }
    }

    // The name becomes file and folder names: one that could leave the
    // destination (or hide in it) builds nothing.
    const bool nameValid = IsValidPluginName(name.GetString());
    if (!nameValid)
    {
        // Logged once here, not per target. The loop then leaves at its first pass, and the error
        // for an export without targets is held back, so this text stays the reason.
        Log(IMessageLog::kError, "Invalid plug-in name");
        succeeded = false;
    }

    CCharString skinsFolder;
    CCharString extraFolder;
    // Both folders stay empty without the generic skin, even when a temporary folder was made.
    if (IsOn(objects.useGenericSkin))
    {
        skinsFolder = Join(m_dataFolder, "Skins");
        extraFolder = tempFolder;
    }

    // The script menu keeps the stored form: resolved as the filter resolves
    // the script it runs.
    const CCharString factoryScripts = Adopt(GetFactoryScriptsFolder(m_dataFolder.GetString()));
    // The temporary holding the user folder lives until the end of the full expression, so its
    // text is valid throughout the call.
    const CCharString dspFile = Adopt(ExpandScriptPathMacros(
        Actions::ReadString(objects.dspFile), factoryScripts.GetString(), Adopt(GetUserScriptsFolder()).GetString()));
    // The given extension is cut off so that each target can try its own: "/s/echo.cxx" becomes
    // "/s/echo", from which "/s/echo.x64" and "/s/echo.cxx" are formed below.
    const CCharString base = Adopt(Paths::RemoveExtension(dspFile.GetString()));
    const CCharString extension = Adopt(Paths::GetFileExtension(dspFile.GetString()));
    // Affects messages only: falling back to the script deserves a warning when the user had
    // picked a native module.
    const bool nativeGiven = extension == ".bin" || extension == ".x86" || extension == ".x64";
    const CCharString templates = Join(Join(m_dataFolder, "Resources"), "bin");
    bool templateFound = false;
    bool targetAttempted = false;
    for (const ExportTarget& target : kTargets)
    {
        if (!nameValid)
            break;
        const CCharString templateFile = Join(templates, target.templateId);
        if (!Orvex::System::FileExists(templateFile.GetString()))
            continue;
        // Remembered so that the closing error can tell missing templates from a missing DSP file.
        templateFound = true;

        // The native module wins over the script. With echo.x64 and echo.cxx present, the ".x64"
        // rows take the module, while the ".x86" and ".bin" rows fall back to the script.
        CCharString dsp(base);
        dsp.Append(target.nativeExtension);
        if (!Orvex::System::FileExists(dsp.GetString()))
        {
            // Starting again from the base drops the native extension appended above.
            dsp = base;
            dsp.Append(".cxx");
            if (!Orvex::System::FileExists(dsp.GetString()))
            {
                CCharString text;
                text.Format("Skipping %s plug-in format: no .cxx or %s dsp file available for %s", target.templateId,
                            target.nativeExtension, base.GetString());
                Log(IMessageLog::kWarning, text.GetString());
                continue;
            }
            if (nativeGiven)
            {
                CCharString text;
                text.Format("Using script DSP instead of native (binary) for %s plug-in format: no %s dsp file "
                            "available for %s",
                            target.templateId, target.nativeExtension, base.GetString());
                Log(IMessageLog::kWarning, text.GetString());
            }
            // Placed inside the fallback, so it runs only for targets built from a script. The
            // call depends on the target's template, which is why it is repeated per target, just
            // before that bundle is built.
            if (IsOn(objects.enableEncryption))
            {
                Log(IMessageLog::kInformation, "Encrypting cxx file");
                GenerateScriptCypherKey(config, dsp.GetString(), templateFile.GetString());
            }
        }

        // Set before the folder is created: a failure there logs its own error, and the general
        // one after the loop would replace it as the reason.
        targetAttempted = true;

        const CCharString destination = Join(CCharString(Actions::ReadString(objects.destFolder)),
                                             target.platformFolder);
        if (!Orvex::System::CreateFolder(destination.GetString()))
        {
            CCharString text("Failed to create destination directory ");
            text.Append(destination);
            Log(IMessageLog::kError, text.GetString());
            succeeded = false;
            // Other platform folders may still be creatable, so the loop goes on.
            continue;
        }
        CCharString fileName(name.IsEmpty() ? "Plugin" : name.GetString());
        fileName.Append(target.suffix);
        CCharString text;
        text.Format("Building %s (%s)", fileName.GetString(), target.templateId);
        Log(IMessageLog::kInformation, text.GetString());

        BundleRequest request;
        request.dspFile = dsp;
        request.templateFile = templateFile;
        request.templateId = target.templateId;
        request.skinsFolder = skinsFolder;
        request.extraFolder = extraFolder;
        // The project is a local that is lent to the builder for the duration of the call; targets
        // share it.
        request.project = &project;
        // The builder writes to the same log, so a warning it raises also turns a full success
        // into kSucceededWithWarnings.
        if (BuildPluginBundle(request, Join(destination, fileName.GetString()).GetString(), m_log.get()))
        {
            Log(IMessageLog::kInformation, "Succeeded");
        }
        else
        {
            Log(IMessageLog::kError, "Fatal Error: could not create plug-in");
            succeeded = false;
        }
    }
    // An export that got no target past the script's look-up has built
    // nothing: not a success, whatever else it found to be in order.
    if (nameValid && !targetAttempted)
    {
        CCharString text;
        if (!templateFound)
            text.Format("No plug-in template found in %s", templates.GetString());
        else
            text.Format("No plug-in built: no .cxx or native dsp file available for %s", base.GetString());
        Log(IMessageLog::kError, text.GetString());
        succeeded = false;
    }

    EResult result = kFailed;
    if (succeeded)
        result = m_log->HasMessages(IMessageLog::kWarning) ? kSucceededWithWarnings : kSucceeded;
    if (objects.result != nullptr)
        Actions::WriteParam(objects.result, result);
    // Taken before the closing line is logged: "Plug-in Export Failed" is itself an error and
    // would replace the real reason.
    WriteCaptured(objects.resultMessage, m_log->GetReason());
    Log(succeeded ? IMessageLog::kInformation : IMessageLog::kError,
        succeeded ? "Plug-in Export Succeeded" : "Plug-in Export Failed");
    // The log stays open for the next export, so the text is pushed out now for anyone who reads
    // the file in between.
    m_log->Flush();

    // The model lets go of the path before the folder is deleted, so listeners are not left with a
    // path that no longer exists.
    WriteCaptured(objects.tempPath, "");
    if (!tempFolder.IsEmpty())
        Orvex::System::DeleteFolder(tempFolder.GetString());
    return result;
}

CHalvaneExportActionFactory::CHalvaneExportActionFactory(const char* dataFolder)
    : m_dataFolder(dataFolder != nullptr ? dataFolder : "")
{
}

Orvex::AppEngine::ICustomActionFactory* CHalvaneExportActionFactory::Clone() const
{
    // The clone gets the same folder text, so actions from either factory use the same templates.
    return new CHalvaneExportActionFactory(m_dataFolder.GetString());
}

Orvex::AppEngine::ICustomAction* CHalvaneExportActionFactory::CreateAction(
    const Orvex::Containers::IConstNamedAttributes& attributes)
{
    return new CHalvaneExportAction(attributes, m_dataFolder.GetString());
}

} // namespace PluginsFilters
