/*
 * Turns the filter's current script path into a loaded implementation and publishes what the rest
 * of the filter needs from it. LoadScript drives the work: it resolves the path, finds the files
 * beside it, keeps or replaces the implementation, loads it and, on success, hands over output
 * string buffers and parameter names. The outcome is left in flags such as m_scriptOk and
 * m_scriptReportsLatency, with m_loading cleared last. AbandonLoad puts the same flags into the
 * state of having no script. AdjustCountsCommand sizes the parameter storage in a separate step,
 * from the counts of the implementation then present.
 */
#include "Filters/CASImpl.h"
#include "Filters/CHalvaneFilter.h"
#include "Filters/CNativeImpl.h"
#include "Filters/HalvaneFolders.h"

#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/IConstStringInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/System/FilesAndFolders.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace PluginsFilters
{

namespace
{

using Orvex::Core::CCharString;

// Frees a buffer that came from new[], so the caller must not use the pointer afterwards; null
// gives an empty string.
std::string TakeString(char* owned)
{
    std::string text(owned != nullptr ? owned : "");
    delete[] owned;
    return text;
}

} // namespace

CCharString CHalvaneFilter::ResolveScriptPath(const char* requested, bool& native) const
{
    CCharString resolved(ExpandScriptPathMacros(requested, m_factoryScriptsFolder.GetString(),
                                                m_userScriptsFolder.GetString()),
                         true);
    // The test runs on the expanded text, since a macro may supply the part that decides it.
    native = IsNativeModulePath(resolved.GetString());
    if (native)
        resolved = GetNativeModuleFilePath(resolved.GetString());
    return resolved;
}

// The exact text of the last request is compared first, which spares expanding macros; only a
// different spelling is resolved and compared as a path.
bool CHalvaneFilter::NamesLoadedScript(const char* text) const
{
    if (m_loadedScriptPath.IsEmpty())
        return false;
    if (std::strcmp(text, m_loadedScriptText.GetString()) == 0)
        return true;
    bool native = false;
    return std::strcmp(ResolveScriptPath(text, native).GetString(), m_loadedScriptPath.GetString()) == 0;
}

// Every field is overwritten, with an empty value where no file is found, so nothing of the
// previous script remains.
void CHalvaneFilter::FindCompanions(const CCharString& resolved)
{
    const std::string base = TakeString(Orvex::CoreUtilities::RemoveExtension(resolved.GetString()));
    m_documentationPath.Assign("");
    // The order is a preference: with both files present the .html one is taken and the loop ends.
    for (const char* extension : {".html", ".pdf"})
        if (Orvex::System::FileExists((base + extension).c_str()))
        {
            m_documentationPath.Assign((base + extension).c_str());
            break;
        }
    const std::string gui = base + ".velum";
    m_guiPath.Assign(Orvex::System::FileExists(gui.c_str()) ? gui.c_str() : "");

    m_metadata.name.Assign(TakeString(Orvex::CoreUtilities::GetFileNameWithoutExtension(resolved.GetString())).c_str());
    m_metadata.description.Assign(TakeString(Orvex::CoreUtilities::GetFileName(resolved.GetString())).c_str());
    m_metadata.author.Assign("");
    m_metadata.scriptFilePath = resolved;
    Orvex::CoreUtilities::ToForwardSlashes(m_metadata.scriptFilePath);
    m_metadata.scriptDataPath.Assign((base + "-data").c_str());
    Orvex::CoreUtilities::ToForwardSlashes(m_metadata.scriptDataPath);
}

void CHalvaneFilter::LoadScript()
{
    m_metadataChanged = true;
    m_countsChanged = true;
    bool native = false;
    // Must be kept before m_currentScriptPath is replaced by the resolved path below.
    // NamesLoadedScript matches against both forms, and they are recorded even if the load then
    // fails.
    m_loadedScriptText = m_currentScriptPath;
    const CCharString resolved = ResolveScriptPath(m_currentScriptPath.GetString(), native);
    m_loadedScriptPath = resolved;
    if (std::strcmp(resolved.GetString(), m_currentScriptPath.GetString()) != 0)
        m_currentScriptPath = resolved;
    FindCompanions(resolved);

    // A script engine's registrations cost more than most scripts' builds:
    // an implementation that can load again keeps them for the next script.
    const bool kept = !native && m_scriptImpl != nullptr && m_scriptImpl->Unload();
    // Also reached when a native module is requested or when Unload returns false; the old
    // implementation is then deleted and a new one made below.
    if (!kept)
        DeleteScriptImpl();
    m_scriptOk.store(false);
    m_initialized.store(false);
    // Clears the message state, so the warning test after loading sees only messages of this load.
    m_log.Restart();

    const std::string path = resolved.GetString();
    m_log.LogMessage(2, ((native ? "Loading native script file: " : "Loading script file: ") + path).c_str(), 0);
    m_metadata.binarySource = native;
    m_metadata.realTimeLog = &m_log.GetRealTimeLog();
    if (!kept)
        m_scriptImpl.reset(CreateScriptImpl(path.c_str()));
    // Null when the implementation is of another class or could not be created.
    m_engineScript = dynamic_cast<CASImpl*>(m_scriptImpl.get());
    // ok implies a non-null implementation, which the flag lines below rely on.
    const bool ok = m_scriptImpl != nullptr && m_scriptImpl->Load(path.c_str(), m_log);
    m_scriptOk.store(ok);
    m_scriptReportsLatency.store(ok && m_scriptImpl->HasGetLatency());
    m_scriptReportsTail.store(ok && m_scriptImpl->HasGetTailSize());
    m_scriptHasOutputPass =
        m_scriptImpl != nullptr && (m_scriptImpl->HasComputeOutputData() || m_scriptImpl->HasOutputParameters());
    m_scriptHasOutputStrings = m_scriptImpl != nullptr && m_scriptImpl->HasOutputStrings();
    if (!ok)
        m_log.LogMessage(0, "Error: failed to initialize script", 0);
    else
    {
        m_log.LogMessage(
            2, m_log.HasMessages(1) ? "Script successfully loaded with warnings" : "Script successfully loaded", 0);
        // This is the implementation's own reset, called through the arrow, not the smart
        // pointer's, which would destroy it.
        Fold(m_scriptImpl->reset());
        PublishLoadedScript();
    }
    // Cleared last, on failure too: until then GetLatencyBound must not trust the latency flag,
    // which may still describe the previous script.
    m_loading.store(false);
}

void CHalvaneFilter::AbandonLoad()
{
    DeleteScriptImpl();
    m_scriptReportsLatency.store(false);
    m_scriptReportsTail.store(false);
    m_scriptHasOutputPass = false;
    m_scriptHasOutputStrings = false;
    m_scriptOk.store(false);
    m_initialized.store(false);
    m_loading.store(false);
}

// Returns 0 when the script is known to add no latency and -1 when no bound can be given, as
// during a load.
std::int32_t CHalvaneFilter::GetLatencyBound() const
{
    // Room for the dry path is reserved at set-up only; another script that
    // brings latency while blocks run would find none until the next one.
    if (!RunsOneScript())
        return -1;
    return m_loading.load() || m_scriptReportsLatency.load() ? -1 : 0;
}

// Never returns null: a missing or null first string becomes "". The pointer is not a copy made
// here.
const char* CHalvaneFilter::GetScriptFileFromProperties(
    const Orvex::Audio::DSP::IConstFilterProperties& properties) const
{
    const auto& strings = properties.GetStringValues();
    const Orvex::Audio::DSP::StringItem* scriptFile = strings.GetCount() > 0 ? strings.GetValue(0) : nullptr;
    return scriptFile != nullptr && scriptFile->Get() != nullptr ? scriptFile->Get() : "";
}

// The caller owns the result. The native test is repeated on the resolved path, so that path must
// still be recognised as native.
CHalvaneFilter::IDSPScriptImpl* CHalvaneFilter::CreateScriptImpl(const char* path)
{
    if (IsNativeModulePath(path))
        return CreateNativeImpl(m_metadata);
    return new CASImpl(m_metadata);
}

// Needs a non-null, successfully loaded m_scriptImpl, which is dereferenced unchecked.
void CHalvaneFilter::PublishLoadedScript()
{
    IDSPScriptImpl& impl = *m_scriptImpl;
    // Output objects may be reading the current buffers (the load may run on
    // the worker while a reader holds the outputs lock): new, empty buffers
    // with exactly the declared room are made here and swapped in by the
    // next UpdateOutputData, inside that lock.
    const std::int32_t first = m_positions.firstScriptOutputString;
    // Runs only if the whole block of script strings fits in the value list; a negative position
    // skips it.
    if (impl.HasOutputStrings() && first >= 0 && first + kOutputStringsCount <= m_outputStringValues.GetCount())
    {
        const std::int32_t count = std::min(kOutputStringsCount, impl.GetOutputStringsCount());
        for (std::int32_t j = 0; j < count; ++j)
        {
            std::int32_t length = 0;
            // Without a usable declared length, 256 is reserved.
            if (!impl.GetOutputStringMaxLength(j, length) || length < 1)
                length = 256;
            CCharString room;
            room.Reserve(length, true);
            m_loadedScriptStrings[j] = std::move(room);
        }
        m_loadedScriptStringsCount = std::max(count, 0);
        m_scriptStringsLoaded = true;
    }

    // Slots beyond the script's parameters return to their default name, or they would keep the
    // previous script's. With 3 parameters, 3 declarations and 8 slots, 0 to 2 get declared names
    // and 3 to 7 defaults.
    const auto publishNames = [](std::int32_t count, std::int32_t references, auto lookUp,
                                 const std::vector<ParamDeclaration>& declarations) {
        for (std::int32_t j = 0; j < references; ++j)
        {
            Orvex::DataModel::ICaptureString* name = lookUp(j);
            if (name == nullptr)
                continue;
            if (j < count && static_cast<std::size_t>(j) < declarations.size())
                name->SetValue(declarations[static_cast<std::size_t>(j)].name.GetString());
            else
                name->SetValue(name->GetInfo().GetDefault());
        }
    };
    publishNames(
        impl.GetInputParametersCount(), static_cast<std::int32_t>(m_inputDisplayNames.size()),
        [this](std::int32_t j) { return GetInputDisplayName(j); }, m_metadata.inputDeclarations);
    publishNames(
        impl.GetOutputParametersCount(), static_cast<std::int32_t>(m_outputDisplayNames.size()),
        [this](std::int32_t j) { return GetOutputDisplayName(j); }, m_metadata.outputDeclarations);

    const std::int32_t strings16 = std::min(impl.GetInputStringsCount(), kInputStringsCount);
    // Persistency entries are shifted by one: string 0 reads entry 1.
    for (std::int32_t k = 0; k < strings16; ++k)
        if (Orvex::DataModel::ICaptureParam* persistent = GetInputStringPersistent(k))
            persistent->SetValue(m_metadata.inputStringPersistency[static_cast<std::size_t>(k) + 1] ? 1.0 : 0.0);
}

void CHalvaneFilter::AdjustCountsCommand()
{
    if (m_scriptImpl == nullptr)
        return;
    // Reserved parameters come on top of the script's own: 4 script inputs and 2 reserved ones
    // give 6. Outputs have no such addition.
    GetEditableInputParams().GetStorage().SetSize(m_scriptImpl->GetInputParametersCount() + m_reservedParamsCount,
                                                  true);
    const std::int32_t outputs = m_scriptImpl->GetOutputParametersCount();
    GetEditableOutputParams().GetStorage().SetSize(outputs, true);
    m_outputValues = Orvex::Audio::DSP::CParamsValues(outputs);
    // The bit is added without losing others already set, and release order makes the resized
    // storage visible to a thread that acquires it.
    m_changedOutputGroups.fetch_or(Orvex::Audio::DSP::kOutputParamsGroup, std::memory_order_release);
}

} // namespace PluginsFilters
