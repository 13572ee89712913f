#include "Orvex/AppEngine/CSkinParser.h"

#include "Orvex/AppEngine/IBuildTimeScriptEngine.h"
#include "Orvex/AppEngine/IParsedTemplate.h"
#include "Orvex/AppEngine/IParsedTemplateInstance.h"
#include "Orvex/AppEngine/SkinParserLimits.h"
#include "Orvex/AppEngine/VariableExpansion.h"
#include "Orvex/Core/ClassicLocale.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/SpecialFolders.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cstring>
#include <memory>

namespace Orvex::AppEngine
{

namespace
{

// The XML library is started once per image, whichever thread comes first,
// and ended with the image's static objects: when the process exits or, in a
// plug-in module, when the host unloads it (an atexit handler could outlive
// the unloaded image).
class CXmlLibraryHold
{
public:
    CXmlLibraryHold()
    {
        try
        {
            xercesc::XMLPlatformUtils::Initialize("en_US");
            m_started = true;
        }
        catch (...)
        {
            m_started = false;
        }
    }
    ~CXmlLibraryHold()
    {
        if (m_started)
            xercesc::XMLPlatformUtils::Terminate();
    }
    CXmlLibraryHold(const CXmlLibraryHold&) = delete;
    CXmlLibraryHold& operator=(const CXmlLibraryHold&) = delete;

private:
    bool m_started = false;
};

void StartXmlLibrary()
{
    static const CXmlLibraryHold hold;
    (void)hold;
}

// Settings of every reader: no external DTD and no external entity is ever
// loaded, and entity expansion is capped, so that a document cannot make the
// reader fetch files or URLs or expand without bound.
class CReaderSettings
{
public:
    CReaderSettings() { m_security.setEntityExpansionLimit(SkinParserLimits::kMaxEntityExpansions); }

    void Apply(xercesc::SAX2XMLReader& reader)
    {
        reader.setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
        reader.setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        reader.setProperty(xercesc::XMLUni::fgXercesSecurityManager, &m_security);
    }

private:
    xercesc::SecurityManager m_security;
};

CReaderSettings& ReaderSettings()
{
    // One per thread: the security manager is read while a document is parsed.
    thread_local CReaderSettings settings;
    return settings;
}

Core::CCharString FolderOf(const char* path)
{
    const std::unique_ptr<char[]> folder(CoreUtilities::GetFolderPath(path));
    return Core::CCharString(folder.get());
}

} // namespace

CSkinParser::CSkinParser(Core::IMessageLog* log) : m_log(log), m_context(log), m_repeatRecorder("REPEAT", "", log)
{
    StartXmlLibrary();
    RegisterDirectives();
    // The reader of top-level reads comes with the parser, as a reader of
    // the XML library's own is made before its documents are read; should
    // it fail here, the first read makes it (and reports what goes wrong).
    try
    {
        AddReader();
    }
    catch (...)
    {
        m_readers.clear();
    }
}

void CSkinParser::AddReader()
{
    m_readers.emplace_back(xercesc::XMLReaderFactory::createXMLReader());
    m_readers.back()->setContentHandler(this);
    m_readers.back()->setErrorHandler(this);
}

CSkinParser::~CSkinParser()
{
    DestroyOpenInstances();
    ClearHandlers();
    m_readers.clear();
}

template <typename Read>
bool CSkinParser::RunTopLevel(Read read)
{
    // The classic locale for this thread only: other threads parse too.
    const Core::ClassicLocale::CScope classicLocale;
    const CParseBudget::CScope budget(m_budget);
    Reset();
    // Work done after the last element (collection items built by end
    // handlers) is charged to this budget too.
    const bool result = read() && CheckBudget();
    Cleanup();
    return result;
}

bool CSkinParser::ParseFile(const char* path)
{
    return RunTopLevel([this, path] {
        if (path == nullptr)
            return false;
        Core::CCharString fullPath(path);
        CoreUtilities::MakeAbsolutePath(fullPath, m_context.currentFolder.GetString());
        m_context.currentFolder = FolderOf(fullPath.GetString());
        return RunReader(fullPath.GetString(), path);
    });
}

bool CSkinParser::ParseString(const char* text)
{
    return RunTopLevel([this, text] { return text != nullptr && ReadString(text); });
}

namespace
{

// Takes the command over; false (command destroyed) for a null name.
template <typename Command>
bool SetCommand(TNameTable<std::unique_ptr<Command>>& table, const char* name, Command* command)
{
    std::unique_ptr<Command> owned(command);
    if (name == nullptr)
        return false;
    table.Set(name, std::move(owned));
    return true;
}

} // namespace

bool CSkinParser::SetStartElementCommand(const char* name, StartCommand* command)
{
    return SetCommand(m_startHandlers, name, command);
}

bool CSkinParser::SetEndElementCommand(const char* name, EndCommand* command)
{
    return SetCommand(m_endHandlers, name, command);
}

void CSkinParser::ResetHandlers()
{
    ClearHandlers();
    RegisterDirectives();
}

void CSkinParser::ClearHandlers()
{
    // The names stay: the same handlers come back at the next read. An entry
    // without a command counts as absent.
    m_startHandlers.ResetValues();
    m_endHandlers.ResetValues();
}

namespace
{

// The end handler of directives that have nothing to do at their end.
class CTrueCommand : public Core::TIReturnCommand<bool>
{
public:
    bool Execute() override { return true; }
};

struct Directive
{
    const char* name;
    bool (CSkinParser::*start)(const Containers::IConstNamedAttributes&);
    bool (CSkinParser::*end)(); // null: nothing to do
};

constexpr Directive kDirectives[] = {
    {"INCLUDE", &CSkinParser::OnIncludeStart, nullptr},
    {"INCLUDE_ONCE", &CSkinParser::OnIncludeOnceStart, nullptr},
    {"DEFINE", &CSkinParser::OnDefineStart, &CSkinParser::OnDefineEnd},
    {"UNDEFINE", &CSkinParser::OnUndefineStart, &CSkinParser::OnUndefineEnd},
    {"TEMPLATE", &CSkinParser::OnTemplateStart, &CSkinParser::OnTemplateEnd},
    {"VARIABLE", &CSkinParser::OnVariableStart, nullptr},
    {"LOCAL_VARIABLE", &CSkinParser::OnLocalVariableStart, nullptr},
    {"REPEAT", &CSkinParser::OnRepeatStart, &CSkinParser::OnRepeatEnd},
};

} // namespace

void CSkinParser::RegisterDirectives()
{
    for (const Directive& directive : kDirectives)
    {
        RegisterStartElementHandler(directive.name, this, directive.start);
        if (directive.end != nullptr)
            RegisterEndElementHandler(directive.name, this, directive.end);
        else
            SetEndElementCommand(directive.name, new CTrueCommand());
    }
}

void CSkinParser::SetRootElementName(const char* name)
{
    m_rootElementName.Assign(name);
}

void CSkinParser::SetCurrentFolder(const char* folder)
{
    m_context.currentFolder.Assign(folder);
}

int CSkinParser::GetLineNumber() const
{
    return m_locator != nullptr ? static_cast<int>(m_locator->getLineNumber()) : 0;
}

CSkinParserContext* CSkinParser::CloneContext(int flags) const
{
    auto* context = new CSkinParserContext(nullptr);
    if ((flags & kContextFileAndFolder) != 0)
    {
        context->currentFile = m_context.currentFile;
        context->currentFolder = m_context.currentFolder;
    }
    if ((flags & kContextVariables) != 0)
        context->variables = m_context.variables;
    if ((flags & kContextTemplates) != 0)
        context->templates.CopyTemplatesFrom(m_context.templates);
    if ((flags & kContextDefinitions) != 0)
        context->definitions.AddDefinitionsFrom(m_context.definitions);
    return context;
}

void CSkinParser::ImportContext(const CSkinParserContext& context)
{
    m_context.currentFile = context.currentFile;
    m_context.currentFolder = context.currentFolder;
    m_context.variables = context.variables;
    m_context.definitions.AddDefinitionsFrom(context.definitions);
    m_context.templates.CopyTemplatesFrom(context.templates);
}

void CSkinParser::LogMessage(int type, const char* text)
{
    m_log->LogMessage(type, text, 0);
}

void CSkinParser::ClearRepeatState()
{
    m_repeatRecorder.Reset();
    m_repeatCount = 0;
    m_repeatStart = 0;
    m_repeatIndexList.Assign("");
    m_repeatIndexName.Assign("");
    m_repeatRecording = false;
}

void CSkinParser::Reset()
{
    ClearRepeatState();
    m_includeOnce.clear();
    m_rootSeen = false;
    m_defineMode = false;
    m_undefineMode = false;
    m_templateRecording = false;
    m_depth = 0;
    m_success = true;
    m_budget.Reset();
    m_readNesting = 0;
    m_callNesting = 0;
    m_limitReached = false;
    m_engineStarted = false;
    m_engineReady = false;
    DefineBuiltInVariables();
}

void CSkinParser::Cleanup()
{
    // Instances replay templates that the context owns: they go first.
    DestroyOpenInstances();
    m_context.definitions.Clear();
    m_context.templates.Reset();
    ClearRepeatState();
    m_recordedContent.reset();
    m_recordedOwner = nullptr;
    m_recordedNesting = 0;
    m_context.variables.Clear();
    m_localVariables.clear();
    m_includeOnce.clear();
    m_defineMode = false;
    m_undefineMode = false;
    m_templateRecording = false;
    m_context.currentFolder.Assign("");
    m_depth = 0;
    m_locator = nullptr;
    m_currentElementName = "";
    if (m_engineStarted && m_engine != nullptr)
        m_engine->Release();
    m_engineStarted = false;
    m_engineReady = false;
}

void CSkinParser::DestroyOpenInstances()
{
    for (IParsedTemplateInstance* instance : m_openInstances)
        delete instance;
    m_openInstances.clear();
    m_instanceStack.clear();
}

void CSkinParser::DefineBuiltInVariables()
{
    const auto setFolder = [this](const char* name, char* folder) {
        const std::unique_ptr<char[]> owned(folder);
        SetVariable(name, folder);
    };
    // The program folders follow from where the binary lies, which does not
    // change while it runs: they are looked up once per process, not at
    // every read (a lookup costs more than reading a small document).
    struct ProgramFolders
    {
        std::unique_ptr<char[]> native{System::GetProgramFilesFolder()};
        std::unique_ptr<char[]> x86{System::GetProgramFilesX86Folder()};
        std::unique_ptr<char[]> x64{System::GetProgramFiles64Folder()};
    };
    static const ProgramFolders programFolders;
    SetVariable("_SYSTEM_TYPE_", "Linux");
    SetVariable("_PROGRAM_FILES_PATH_", programFolders.native.get());
    SetVariable("_PROGRAM_FILES_PATH_X86_", programFolders.x86.get());
    SetVariable("_PROGRAM_FILES_PATH_X64_", programFolders.x64.get());
    setFolder("_USER_DOCUMENTS_PATH_", System::GetDocumentsFolder());
    // Every program of this system is 64-bit.
    SetVariable("_PROCESSOR_ARCHITECTURE_", "x64");
}

bool CSkinParser::EnterRead()
{
    if (m_limitReached)
        return false;
    if (!SpendWork())
    {
        ReachLimit(Limit::kExpansion);
        return false;
    }
    if (m_readNesting >= SkinParserLimits::kMaxNestedReads)
    {
        LogMessage(Core::IMessageLog::kError, "INCLUDE: nesting limit reached");
        return false;
    }
    return true;
}

bool CSkinParser::RunReader(const char* path, const char* requestedPath)
{
    if (!EnterRead())
        return false;
    const Core::CCharString savedFile(m_context.currentFile);
    const xercesc::Locator* savedLocator = m_locator;
    m_locator = nullptr;
    m_context.currentFile.Assign(path);
    SetFileVariables();

    bool result = false;
    const bool topLevel = m_readNesting == 0;
    if (topLevel && m_replay != nullptr && m_replay->IsRecordingOf(path))
    {
        // The file was found and read in this reading already.
        result = ReplaySource(*m_replay);
    }
    else if (IsExistingFile(path))
    {
        const XMLCh* widePath = m_converter.FromUTF8(path);
        if (widePath != nullptr)
        {
            if (topLevel && m_recording != nullptr)
            {
                m_recording->Begin(path);
                m_recordingNow = m_recording;
            }
            try
            {
                const xercesc::LocalFileInputSource source(widePath);
                result = ReadSource(source);
            }
            catch (...)
            {
                LogMessage(Core::IMessageLog::kError, "Internal error");
                result = false;
            }
            if (topLevel)
                m_recordingNow = nullptr;
        }
    }
    else
    {
        Core::CCharString message(requestedPath);
        message.Append(": file does not exist");
        LogMessage(Core::IMessageLog::kError, message.GetString());
    }

    m_context.currentFile = savedFile;
    m_locator = savedLocator;
    SetFileVariables();
    return result;
}

bool CSkinParser::ReadString(const char* text)
{
    if (!EnterRead())
        return false;
    const xercesc::Locator* savedLocator = m_locator;
    m_locator = nullptr;
    bool result = false;
    try
    {
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text), std::strlen(text), u"");
        result = ReadSource(source);
    }
    catch (...)
    {
        LogMessage(Core::IMessageLog::kError, "Internal error");
    }
    m_locator = savedLocator;
    return result;
}

bool CSkinParser::ReadSource(const xercesc::InputSource& source)
{
    xercesc::SAX2XMLReader* savedReader = m_reader;
    bool result = false;
    const auto level = static_cast<std::size_t>(m_readNesting);
    ++m_readNesting;
    try
    {
        // One reader per level of nested reads, made at the level's first
        // read (the first level's with the parser) and kept: making one costs
        // more than reading a small document.
        // A read starts it afresh; nothing of a document outlives its read.
        if (level == m_readers.size())
            AddReader();
        xercesc::SAX2XMLReader& reader = *m_readers[level];
        // Again at every read: the settings belong to the reading thread.
        ReaderSettings().Apply(reader);
        m_reader = &reader;
        reader.parse(source);
        if (level == 0 && m_recordingNow != nullptr)
            m_recordingNow->Complete();
        result = m_success;
    }
    catch (const xercesc::OutOfMemoryException&)
    {
        LogMessage(Core::IMessageLog::kError, "Out of memory");
        m_readers.resize(std::min(level, m_readers.size()));
    }
    catch (...)
    {
        LogMessage(Core::IMessageLog::kError, "Internal error");
        m_readers.resize(std::min(level, m_readers.size()));
    }
    --m_readNesting;
    m_reader = savedReader;
    if (!result)
        m_success = false;
    return result;
}

bool CSkinParser::ReplaySource(const CSaxRecording& recording)
{
    bool result = false;
    ++m_readNesting;
    try
    {
        m_locator = &m_recordedLocator;
        for (std::size_t i = 0; i < recording.GetEventCount(); ++i)
        {
            const CSaxRecording::Event& event = recording.GetEvent(i);
            const char* text = event.text;
            if (event.kind == CSaxRecording::Kind::kStart || event.kind == CSaxRecording::Kind::kEnd)
            {
                m_recordedLocator.line = static_cast<XMLFileLoc>(event.line);
                CSaxAttributes& element = EnterCallback();
                const CCallbackScope scope(m_callbackDepth);
                element.View(text, event.textSize, event.entries, event.entryCount);
                if (event.kind == CSaxRecording::Kind::kStart)
                    StartReaderElement(element);
                else
                    EndReaderElement(element);
                continue;
            }
            if (event.kind != CSaxRecording::Kind::kWarning)
                m_success = false;
            LogReaderMessage(event.kind, event.line, text);
        }
        result = m_success;
    }
    catch (...)
    {
        LogMessage(Core::IMessageLog::kError, "Internal error");
    }
    --m_readNesting;
    if (!result)
        m_success = false;
    return result;
}

void CSkinParser::SetFileVariables()
{
    Core::CCharString file(m_context.currentFile);
    CoreUtilities::ToForwardSlashes(file);
    SetVariable("_FILE_", file.GetString());
    SetVariable("_DIR_", FolderOf(file.GetString()).GetString());
}

void CSkinParser::setDocumentLocator(const xercesc::Locator* locator)
{
    m_locator = locator;
}

CSaxAttributes& CSkinParser::EnterCallback()
{
    // Nested reads (INCLUDE) call back while an outer element's texts are
    // still in use: each level has its own buffer.
    if (m_callbackDepth == m_callbackAttributes.size())
        m_callbackAttributes.push_back(std::make_unique<CSaxAttributes>());
    return *m_callbackAttributes[m_callbackDepth++];
}

void CSkinParser::startElement(const XMLCh*, const XMLCh*, const XMLCh* qname, const xercesc::Attributes& attributes)
{
    CSaxAttributes& element = EnterCallback();
    const CCallbackScope scope(m_callbackDepth);
    element.Fill(qname, attributes);
    if (m_recordingNow != nullptr && m_readNesting == 1)
        m_recordingNow->AddElement(CSaxRecording::Kind::kStart, GetLineNumber(), element);
    StartReaderElement(element);
}

void CSkinParser::StartReaderElement(CSaxAttributes& element)
{
    m_currentElementName = element.GetElementName();
    const CSaxAttributes* outer = m_readerElement;
    m_readerElement = &element;
    StartElement(element.GetElementName(), element);
    m_readerElement = outer;
}

void CSkinParser::endElement(const XMLCh*, const XMLCh*, const XMLCh* qname)
{
    CSaxAttributes& element = EnterCallback();
    const CCallbackScope scope(m_callbackDepth);
    element.FillName(qname);
    if (m_recordingNow != nullptr && m_readNesting == 1)
        m_recordingNow->AddElement(CSaxRecording::Kind::kEnd, GetLineNumber(), element);
    EndReaderElement(element);
}

void CSkinParser::EndReaderElement(CSaxAttributes& element)
{
    m_currentElementName = element.GetElementName();
    EndElement(element.GetElementName());
}

void CSkinParser::ReaderMessage(CSaxRecording::Kind kind, const xercesc::SAXParseException& exception)
{
    const int line = static_cast<int>(exception.getLineNumber());
    const char* text = m_converter.ToUTF8(exception.getMessage());
    if (text == nullptr)
        text = "";
    if (m_recordingNow != nullptr && m_readNesting == 1)
        m_recordingNow->AddMessage(kind, line, text);
    LogReaderMessage(kind, line, text);
}

void CSkinParser::LogReaderMessage(CSaxRecording::Kind kind, int line, const char* text)
{
    const char* prefix = kind == CSaxRecording::Kind::kWarning ? "%d: "
                         : kind == CSaxRecording::Kind::kError ? "line %d: "
                                                               : "Fatal error line %d: ";
    Core::CCharString file(m_context.currentFile);
    CoreUtilities::MakeRelativePath(file, m_context.currentFolder.GetString());
    Core::CCharString message;
    message.Format(prefix, line);
    message.Append(text);
    message.Append(" (");
    message.Append(file);
    message.Append(")");
    LogMessage(kind == CSaxRecording::Kind::kWarning ? Core::IMessageLog::kWarning : Core::IMessageLog::kError,
               message.GetString());
}

void CSkinParser::warning(const xercesc::SAXParseException& exception)
{
    ReaderMessage(CSaxRecording::Kind::kWarning, exception);
}

void CSkinParser::error(const xercesc::SAXParseException& exception)
{
    m_success = false;
    ReaderMessage(CSaxRecording::Kind::kError, exception);
}

void CSkinParser::fatalError(const xercesc::SAXParseException& exception)
{
    m_success = false;
    ReaderMessage(CSaxRecording::Kind::kFatalError, exception);
}

void CSkinParser::ReachLimit(Limit limit)
{
    m_success = false;
    if (m_limitReached)
        return;
    m_limitReached = true;
    LogMessage(Core::IMessageLog::kError,
               limit == Limit::kNesting ? "Nesting limit reached" : "Expansion limit reached");
}

bool CSkinParser::SpendWork()
{
    bool result = m_budget.SpendWork(1);
    CParseBudget* enclosing = CParseBudget::GetCurrent();
    if (enclosing != nullptr && enclosing != &m_budget)
        result = enclosing->SpendWork(1) && result;
    return result;
}

bool CSkinParser::CheckBudget()
{
    if (m_budget.IsExhausted())
        ReachLimit(Limit::kExpansion);
    return !m_limitReached;
}

bool CSkinParser::StartEngine()
{
    if (m_engine == nullptr)
    {
        LogMessage(Core::IMessageLog::kError, "No build-time script engine: scripts cannot run here");
        return false;
    }
    if (!m_engineStarted)
    {
        m_engineStarted = true;
        m_engineReady = m_engine->Initialize(m_log);
    }
    return m_engineReady;
}

} // namespace Orvex::AppEngine
