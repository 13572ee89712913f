#pragma once

#include "Orvex/AppEngine/CParseBudget.h"
#include "Orvex/AppEngine/CSaxAttributes.h"
#include "Orvex/AppEngine/CSaxRecording.h"
#include "Orvex/AppEngine/CSkinParserContext.h"
#include "Orvex/AppEngine/IParserElementHandler.h"
#include "Orvex/AppEngine/TNameTable.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/TArgReturnCommand.h"
#include "Orvex/Core/TReturnCommand.h"
#include "Orvex/System/CWideStringConverter.h"

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>

#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace Orvex::Core
{
class IMessageLog;
}
namespace Orvex::Containers
{
class CNamedAttributes;
}

namespace Orvex::AppEngine
{

class IBuildTimeScriptEngine;
class IParsedTemplate;
class IParsedTemplateInstance;

// Reads VELUM documents (files or strings) through xerces-c's SAX2 reader
// and pre-processes them: it runs the directives (INCLUDE, INCLUDE_ONCE,
// VARIABLE, LOCAL_VARIABLE, REPEAT, DEFINE, UNDEFINE, TEMPLATE), expands
// $name$ references in attribute values, replays templates and definitions,
// and hands every other element by name to the handler registered for it.
// Only elements and their attributes reach handlers; text, comments and
// processing instructions do not.
//
// Messages go to the parser's log (type 0 error, 1 warning, 2 information).
// A failing element never stops the reading; the parse result is the AND of
// all element results. A parse is bounded (SkinParserLimits): nested reads,
// element nesting, work and expanded text; passing a bound ends the parse
// with an error and false. External DTDs and entities are never loaded.
//
// A parser is used by one thread at a time and takes no locks; any number of
// parsers may work on different threads. The XML library is started once per
// process, by the first parser, and ended at exit. A parser keeps its XML
// readers (one per level of nested reads) for its life; an element's texts
// are converted into a buffer it reuses, and live while the element's
// handler runs.
class CSkinParser : public xercesc::DefaultHandler, public IParserElementHandler
{
public:
    using StartCommand = Core::TIArgReturnCommand<bool, const Containers::IConstNamedAttributes&>;
    using EndCommand = Core::TIReturnCommand<bool>;

    // Flags of CloneContext.
    static constexpr int kContextFileAndFolder = 1;
    static constexpr int kContextVariables = 2;
    static constexpr int kContextTemplates = 4;
    static constexpr int kContextDefinitions = 8;

    // The log is not owned and must outlive the parser.
    explicit CSkinParser(Core::IMessageLog* log);
    ~CSkinParser() override;
    CSkinParser(const CSkinParser&) = delete;
    CSkinParser& operator=(const CSkinParser&) = delete;

    // A relative path is taken relative to the current folder, which becomes
    // the file's folder. True when every element succeeded.
    bool ParseFile(const char* path);
    // Relative paths inside are taken relative to the current folder set
    // before the call. False for null.
    bool ParseString(const char* text);

    // Two passes over one file in one reading scan it once. While a
    // recording is set here, each top-level file read records what the XML
    // reader delivers into it (begun afresh). While one is set for replay, a
    // top-level read of the file it completely recorded takes the reader's
    // elements, warnings, errors and lines from it instead of scanning the
    // file again, and everything else runs as in a read: directives,
    // expansion, handlers, nested reads and messages. Neither is owned; null
    // stops it.
    void RecordReads(CSaxRecording* recording) { m_recording = recording; }
    void ReplayReads(const CSaxRecording* recording) { m_replay = recording; }

    // Take the command over; an earlier command of the name is destroyed. A
    // null name destroys the command and returns false.
    bool SetStartElementCommand(const char* name, StartCommand* command);
    bool SetEndElementCommand(const char* name, EndCommand* command);

    template <typename T>
    bool RegisterStartElementHandler(const char* name, T* target,
                                     bool (T::*method)(const Containers::IConstNamedAttributes&))
    {
        return SetStartElementCommand(
            name, new Core::TArgReturnCommand<T, bool, const Containers::IConstNamedAttributes&>(target, method));
    }
    template <typename T>
    bool RegisterEndElementHandler(const char* name, T* target, bool (T::*method)())
    {
        return SetEndElementCommand(name, new Core::TReturnCommand<T, bool>(target, method));
    }

    // Destroys every handler, then registers the directives again.
    void ResetHandlers();
    void RegisterDirectives();

    // "" (or null): no root rule.
    void SetRootElementName(const char* name);
    void SetCurrentFolder(const char* folder);
    const char* GetCurrentFolder() const { return m_context.currentFolder.GetString(); }
    const char* GetCurrentFile() const { return m_context.currentFile.GetString(); }
    // The name of the element the reader handed over last; "" outside a parse.
    const char* GetCurrentElementName() const { return m_currentElementName; }
    // The reader's line, 0 when no document is being read.
    int GetLineNumber() const;

    // A new context (the caller owns it) without log, holding copies of what
    // the flags ask for.
    CSkinParserContext* CloneContext(int flags) const;
    // Takes file and folder and variables; adds the definitions not yet
    // defined; replaces the templates with copies of the context's.
    void ImportContext(const CSkinParserContext& context);

    // The engine that runs `script` variables and `build_time_script_include`;
    // not owned. Without one those fail with an error.
    void SetBuildTimeScriptEngine(IBuildTimeScriptEngine* engine) { m_engine = engine; }

    // Variables and expansion.
    void SetVariable(const char* name, const char* value);
    const char* GetVariable(const char* name) const { return m_context.variables.GetAttribute(name); }
    const Containers::IConstNamedAttributes& GetVariables() const { return m_context.variables; }
    static bool ExpandVariables(const Containers::IConstNamedAttributes& values, Core::CCharString& text,
                                char delimiter);
    static bool ExpandVariablesInAttributes(const Containers::IConstNamedAttributes& values,
                                            Containers::INamedAttributes& attributes, char delimiter);
    // The text expanded with the parameters of the innermost template frame,
    // then the variables; a new array (free with delete[]).
    void ExpandText(const char* text, char** result);
    // A number or a constant formula. Missing or empty: value untouched, true.
    bool GetDoubleAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, double& value);
    // A decimal integer or a constant formula that fits an int32 (a negative
    // one wraps); missing gives 0.
    bool GetUIntAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, unsigned& value);

    // Recorded content: the elements that follow, up to the end of the
    // element whose start handler called StartRecording, are recorded
    // instead of handled. A second call while recording does nothing.
    void StartRecording(Containers::CNamedAttributes* owner);
    // The recording as a template named "RecordedContent" (the caller owns
    // it), or null when none runs.
    IParsedTemplate* TakeRecordedContent(Containers::CNamedAttributes** owner);

    // Files. Paths are relative to the current folder.
    // A regular file (not a folder or device) exists at the path; answers
    // are cached for the parser's life.
    bool IsExistingFile(const char* path);
    char* GetPathAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, const char* suffix,
                           const char* fallbackSuffix);
    char* FindFileVariant(const Containers::IConstNamedAttributes& attributes, const char** parts, int count);
    char* FindFileVariantWithSuffixes(const Containers::IConstNamedAttributes& attributes, const char** parts,
                                      int count, const char** suffixes, int suffixCount);

    // IParserElementHandler: the pre-processing rules.
    bool StartElement(const char* name, const Containers::IConstNamedAttributes& attributes) override;
    bool EndElement(const char* name) override;

    // Directives.
    bool OnIncludeStart(const Containers::IConstNamedAttributes& attributes);
    bool OnIncludeOnceStart(const Containers::IConstNamedAttributes& attributes);
    bool OnDefineStart(const Containers::IConstNamedAttributes& attributes);
    bool OnDefineEnd();
    bool OnUndefineStart(const Containers::IConstNamedAttributes& attributes);
    bool OnUndefineEnd();
    bool OnTemplateStart(const Containers::IConstNamedAttributes& attributes);
    bool OnTemplateEnd();
    bool OnVariableStart(const Containers::IConstNamedAttributes& attributes);
    bool OnLocalVariableStart(const Containers::IConstNamedAttributes& attributes);
    bool OnRepeatStart(const Containers::IConstNamedAttributes& attributes);
    bool OnRepeatEnd();
    // Removes the local variables deeper than the current depth.
    void PopLocalVariables();

    // xerces-c reader callbacks.
    void setDocumentLocator(const xercesc::Locator* locator) override;
    void startElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname,
                      const xercesc::Attributes& attributes) override;
    void endElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname) override;
    void warning(const xercesc::SAXParseException& exception) override;
    void error(const xercesc::SAXParseException& exception) override;
    void fatalError(const xercesc::SAXParseException& exception) override;

protected:
    // The application's handler of the element; handled tells whether one ran.
    virtual bool OnStartElement(const char* name, const Containers::IConstNamedAttributes& attributes, bool& handled);
    virtual bool OnEndElement(const char* name, bool& handled);
    // Whether the parser may look at and read the file at all (a normalised
    // path); a refused path is a missing file. Everything by default.
    virtual bool AcceptsPath(const char* path);

    void LogMessage(int type, const char* text);

private:
    struct LocalVariable
    {
        int depth;
        Core::CCharString name;
    };
    // Leaves a reader callback's level on the way out, even by an exception.
    class CCallbackScope
    {
    public:
        explicit CCallbackScope(std::size_t& depth) : m_depth(depth) {}
        ~CCallbackScope() { --m_depth; }
        CCallbackScope(const CCallbackScope&) = delete;
        CCallbackScope& operator=(const CCallbackScope&) = delete;

    private:
        std::size_t& m_depth;
    };
    enum class Limit
    {
        kNesting,
        kExpansion
    };
    // The reader's position while a recording is replayed: its lines only.
    class CRecordedLocator : public xercesc::Locator
    {
    public:
        const XMLCh* getPublicId() const override { return nullptr; }
        const XMLCh* getSystemId() const override { return nullptr; }
        XMLFileLoc getLineNumber() const override { return line; }
        XMLFileLoc getColumnNumber() const override { return 0; }

        XMLFileLoc line = 0;
    };

    void ClearHandlers();
    // Reset, the read, Cleanup.
    template <typename Read>
    bool RunTopLevel(Read read);
    void Reset();
    void Cleanup();
    void ClearRepeatState();
    bool RunReader(const char* path, const char* requestedPath);
    bool ReadString(const char* text);
    bool ReadSource(const xercesc::InputSource& source);
    // A top-level read from a recording, as ReadSource reads a document.
    bool ReplaySource(const CSaxRecording& recording);
    void StartReaderElement(CSaxAttributes& element);
    void EndReaderElement(CSaxAttributes& element);
    // Makes the XML reader of the next level of nested reads.
    void AddReader();
    bool EnterRead();
    void SetFileVariables();
    void DefineBuiltInVariables();
    // The texts of the reader callback about to run, one level deeper.
    CSaxAttributes& EnterCallback();
    // A message of the reader: noted in the recording of the read, then logged.
    void ReaderMessage(CSaxRecording::Kind kind, const xercesc::SAXParseException& exception);
    void LogReaderMessage(CSaxRecording::Kind kind, int line, const char* text);

    bool HandleStart(const char* name, const Containers::IConstNamedAttributes& attributes);
    bool HandleEnd(const char* name);
    bool ApplyRootRule(const char* name, const Containers::IConstNamedAttributes& attributes);
    bool InstantiateTemplate(const char* name, IParsedTemplate& parsedTemplate,
                             const Containers::IConstNamedAttributes& attributes);
    void ResumeTemplate();
    // The end of a chain of definitions starting at name; null for a circular
    // chain. With attributes, each definition's presets are added on the way.
    const char* ResolveDefinition(const char* name, Containers::INamedAttributes* attributes);
    bool EnterNesting();
    void ReachLimit(Limit limit);
    bool CheckBudget();
    // One unit of work against this parser's budget and, for a parser that
    // runs inside another's parse (a collection item's), against the budget
    // that parse installed too.
    bool SpendWork();
    bool StartEngine();
    bool IncludeFile(const char* path, const Containers::IConstNamedAttributes& attributes);
    bool FormulaValue(const char* text, double& value);
    void LogInvalidFormula(const char* text);
    char* VariantOfPrefix(const Containers::IConstNamedAttributes& attributes, const char** texts, int count);
    void DestroyOpenInstances();

    Core::IMessageLog* m_log;
    bool m_success = true;
    CSkinParserContext m_context;
    TNameTable<std::unique_ptr<StartCommand>> m_startHandlers;
    TNameTable<std::unique_ptr<EndCommand>> m_endHandlers;
    // In the reader element's own texts, which stay until the reader hands
    // over another element at that level (and then this changes too).
    const char* m_currentElementName = "";
    Core::CCharString m_rootElementName;
    bool m_rootSeen = false;

    CTemplateParser m_repeatRecorder;
    unsigned m_repeatCount = 0;
    unsigned m_repeatStart = 0;
    Core::CCharString m_repeatIndexList;
    Core::CCharString m_repeatIndexName;
    bool m_repeatRecording = false;

    std::unique_ptr<CTemplateParser> m_recordedContent;
    Containers::CNamedAttributes* m_recordedOwner = nullptr;
    int m_recordedNesting = 0;

    bool m_defineMode = false;
    bool m_undefineMode = false;
    bool m_templateRecording = false;

    xercesc::SAX2XMLReader* m_reader = nullptr;
    // Index: the nesting level of the read (an INCLUDE reads one deeper).
    std::vector<std::unique_ptr<xercesc::SAX2XMLReader>> m_readers;
    const xercesc::Locator* m_locator = nullptr;
    std::set<Core::CCharString> m_includeOnce;
    std::deque<IParsedTemplateInstance*> m_openInstances;
    std::vector<IParsedTemplateInstance*> m_instanceStack;
    std::vector<LocalVariable> m_localVariables;
    int m_depth = 0;
    TNameTable<bool> m_fileCache;

    IBuildTimeScriptEngine* m_engine = nullptr;
    bool m_engineStarted = false;
    bool m_engineReady = false;

    // Bounds of the running parse.
    CParseBudget m_budget;
    int m_readNesting = 0;
    int m_callNesting = 0;
    bool m_limitReached = false;

    System::CWideStringConverter m_converter;
    std::vector<std::unique_ptr<CSaxAttributes>> m_callbackAttributes;
    std::size_t m_callbackDepth = 0;
    // The element the reader is handing over, while its start runs.
    const CSaxAttributes* m_readerElement = nullptr;

    CSaxRecording* m_recording = nullptr;
    const CSaxRecording* m_replay = nullptr;
    // The recording of the top-level read under way, if any.
    CSaxRecording* m_recordingNow = nullptr;
    CRecordedLocator m_recordedLocator;
};

} // namespace Orvex::AppEngine
