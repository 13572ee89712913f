// The pre-processing rules of CSkinParser: what happens to each element start
// and end, in order of precedence.
#include "Orvex/AppEngine/CSkinParser.h"

#include "Orvex/AppEngine/IBuildTimeScriptEngine.h"
#include "Orvex/AppEngine/IParsedTemplate.h"
#include "Orvex/AppEngine/IParsedTemplateInstance.h"
#include "Orvex/AppEngine/SkinParserLimits.h"
#include "Orvex/AppEngine/VariableExpansion.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"

#include <boost/unordered_set.hpp>

#include <cstring>
#include <memory>
#include <optional>

namespace Orvex::AppEngine
{

namespace
{

// The command registered under the name, or null (an entry whose command was
// cleared counts as absent).
template <typename Command>
Command* FindCommand(const TNameTable<std::unique_ptr<Command>>& table, const char* name)
{
    const std::unique_ptr<Command>* command = table.Find(name);
    return command != nullptr ? command->get() : nullptr;
}

// Counts the calls of the element handler that are under way at once: each
// template replay and REPEAT iteration enters it again.
class CNestingGuard
{
public:
    // The counter belongs to the parser and is held by reference, so each return from the handler
    // takes the count back.
    explicit CNestingGuard(int& nesting) : m_nesting(nesting) { ++m_nesting; }
    ~CNestingGuard() { --m_nesting; }
    CNestingGuard(const CNestingGuard&) = delete;
    CNestingGuard& operator=(const CNestingGuard&) = delete;

private:
    int& m_nesting;
};

} // namespace

// Runs for elements from the reader and from replays alike. m_success can only go from true to
// false here, so a later element that succeeds does not undo a failure.
bool CSkinParser::StartElement(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    if (m_limitReached)
        return false;
    if (!SpendWork())
    {
        ReachLimit(Limit::kExpansion);
        return false;
    }
    // Counted before the test: the 512th nested call still runs and the 513th ends the parse.
    const CNestingGuard guard(m_callNesting);
    if (m_callNesting > SkinParserLimits::kMaxElementNesting)
    {
        ReachLimit(Limit::kNesting);
        return false;
    }
    // The limit is looked at again because a replay inside HandleStart may have reached it while
    // the outer call still returned true, as InstantiateTemplate does whatever its replay did.
    const bool result = HandleStart(name, attributes) && !m_limitReached;
    m_success = m_success && result;
    return result;
}

// Ends spend no work unit and have no nesting test, but they are counted: the end of a template
// call resumes its replay, whose starts are tested against the count.
bool CSkinParser::EndElement(const char* name)
{
    if (m_limitReached)
        return false;
    const CNestingGuard guard(m_callNesting);
    const bool result = HandleEnd(name) && !m_limitReached;
    m_success = m_success && result;
    return result;
}

// Called after m_depth has been raised for the new element: 512 passes, 513 ends the parse.
bool CSkinParser::EnterNesting()
{
    if (m_depth > SkinParserLimits::kMaxElementNesting)
    {
        ReachLimit(Limit::kNesting);
        return false;
    }
    return true;
}

// The order of the cases matters: the recording, DEFINE and UNDEFINE modes take the element before
// its name is resolved. Cases that raise m_depth leave it to HandleEnd to lower it, except a
// template call, which balances it itself.
bool CSkinParser::HandleStart(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    const auto record = [this](CTemplateParser& recorder, const char* element,
                               const Containers::IConstNamedAttributes& values) {
        if (recorder.GetRecordingDepth() > static_cast<std::size_t>(SkinParserLimits::kMaxElementNesting))
        {
            ReachLimit(Limit::kNesting);
            return false;
        }
        recorder.RecordStartElement(element, values);
        return true;
    };

    // Attributes are recorded as written, so $name$ is expanded on each replay with the values of
    // that time.
    if (m_repeatRecording)
        return record(m_repeatRecorder, name, attributes);

    // Inside DEFINE an element is not run: its name and attributes make up the definition. The
    // values are expanded now, so a variable changed later does not alter it.
    if (m_defineMode)
    {
        ++m_depth;
        if (!EnterNesting())
            return false;
        if (FindCommand(m_startHandlers, name) != nullptr)
        {
            Core::CCharString message(name);
            message.Append(": you cannot redefine reserved elements. Please choose another name for your definition");
            LogMessage(Core::IMessageLog::kError, message.GetString());
            return false;
        }
        Containers::CNamedAttributes definition;
        CopyExpandedAttributes(m_context.variables, attributes, definition, '$');
        if (!CheckBudget())
            return false;
        m_context.definitions.Define(name, definition);
        return true;
    }

    if (m_templateRecording)
        return record(m_context.templates, name, attributes);

    if (m_undefineMode)
    {
        ++m_depth;
        if (!EnterNesting())
            return false;
        m_context.definitions.Undefine(name);
        return true;
    }

    // Root rule, then definitions, which may chain.
    if (!ApplyRootRule(name, attributes))
        return false;
    // Copies are made only when something changes: most elements pass as read.
    const Containers::IConstNamedAttributes* current = &attributes;
    // These outlive the blocks that fill them because current and name point into them until the
    // command has run.
    std::optional<Containers::CNamedAttributes> completed;
    Core::CCharString baseName;
    if (m_context.definitions.GetBaseType(name) != nullptr)
    {
        // With A defined as B and B as C, an A goes on as C, and each step is applied to this copy
        // of its attributes.
        completed.emplace(attributes);
        const char* base = ResolveDefinition(name, &*completed);
        if (base == nullptr)
        {
            Core::CCharString message(name);
            message.Append(": circular definition");
            LogMessage(Core::IMessageLog::kError, message.GetString());
            return false;
        }
        // The handler may change the definitions: the name is kept apart.
        baseName.Assign(base);
        name = baseName.GetString();
        current = &*completed;
        // Checked again under the resolved name, so a definition that leads to the root's name is
        // refused as the root itself would be.
        if (!ApplyRootRule(name, *current))
            return false;
    }

    std::optional<Containers::CNamedAttributes> expanded;
    // The reader's own element is looked at in place, without a walk.
    if (current == m_readerElement ? m_readerElement->HasValueWith('$') : HasDelimiter(*current, '$'))
    {
        CopyExpandedAttributes(m_context.variables, *current, expanded.emplace(), '$');
        if (!CheckBudget())
            return false;
        current = &*expanded;
    }

    // Looked up under the resolved name and before the commands, so a template hides a command of
    // the same name.
    if (IParsedTemplate* parsedTemplate = m_context.templates.GetTemplates().FindTemplate(name))
        return InstantiateTemplate(name, *parsedTemplate, *current);

    // Unlike the recordings above, this content is kept with definitions resolved and variables
    // expanded. A nesting of 0 or more means it is being recorded; the number counts the recorded
    // elements still open.
    if (m_recordedContent != nullptr && m_recordedNesting >= 0)
    {
        ++m_recordedNesting;
        return record(*m_recordedContent, name, *current);
    }

    ++m_depth;
    if (!EnterNesting())
        return false;
    bool handled = false;
    return OnStartElement(name, *current, handled);
}

// An empty root name switches the rule off. Otherwise the first element must be the root and no
// later one may be.
bool CSkinParser::ApplyRootRule(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    const char* root = m_rootElementName.GetString();
    if (root[0] == '\0')
        return true;
    if (!m_rootSeen)
    {
        m_rootSeen = true;
        if (m_rootElementName != name)
        {
            Core::CCharString message("Invalid file: root element must be '");
            message.Append(m_rootElementName);
            message.Append("'");
            LogMessage(Core::IMessageLog::kError, message.GetString());
            return false;
        }
        const std::unique_ptr<char[]> script(
            attributes.GetPathValue("build_time_script_include", m_context.currentFolder.GetString()));
        // A script that fails fails the parse, but the root is still handled.
        if (script != nullptr &&
            !(StartEngine() && m_engine->AddSectionFromFile(script.get(), m_log) && m_engine->Build(m_log)))
            m_success = false;
        return true;
    }
    // Every element comes here: most differ from the root at once.
    if (name[0] == root[0] && std::strcmp(name, root) == 0)
    {
        Core::CCharString message("Invalid file: '");
        message.Append(m_rootElementName);
        message.Append("' is reserved for root element");
        LogMessage(Core::IMessageLog::kError, message.GetString());
        return false;
    }
    return true;
}

// Returns the first name in the chain that has no definition, which may be the given name itself.
// Without attributes only the names are followed, as an end tag needs. With A based on B and B on
// A, the third turn meets A again and null is returned.
const char* CSkinParser::ResolveDefinition(const char* name, Containers::INamedAttributes* attributes)
{
    // Chains are followed in a loop, however long; a name met twice means
    // the chain goes round.
    boost::unordered_set<const char*, Core::CCharHash, Core::CCharEquals> visited;
    const char* current = name;
    for (;;)
    {
        if (!visited.insert(current).second)
            return nullptr;
        const char* base = attributes != nullptr ? m_context.definitions.ApplyDefinition(current, *attributes)
                                                 : m_context.definitions.GetBaseType(current);
        if (base == nullptr)
            return current;
        current = base;
    }
}

bool CSkinParser::InstantiateTemplate(const char* name, IParsedTemplate& parsedTemplate,
                                      const Containers::IConstNamedAttributes& attributes)
{
    if (parsedTemplate.GetInstanceCount() >= SkinParserLimits::kMaxTemplateInstances)
    {
        Core::CCharString message("Recursion detected: '");
        message.Append(name);
        message.Append(" has been recursively instantiated more than 128 times.");
        LogMessage(Core::IMessageLog::kWarning, message.GetString());
        // A null entry stands for the refused call: its end tag still pops one entry, which would
        // otherwise be an outer template's.
        m_openInstances.push_back(nullptr);
        return false;
    }
    // Raised only while the replay runs, because the end tag of a template call goes to
    // ResumeTemplate and does not lower it.
    ++m_depth;
    if (!EnterNesting())
    {
        --m_depth;
        m_openInstances.push_back(nullptr);
        return false;
    }
    IParsedTemplateInstance* instance = parsedTemplate.Instantiate(attributes, this);
    m_instanceStack.push_back(nullptr);
    m_instanceStack.push_back(instance);
    // True means the replay is over. Otherwise the instance and its two stack entries stay until
    // ResumeTemplate runs the rest at the end tag.
    if (instance->Run())
    {
        m_instanceStack.resize(m_instanceStack.size() - 2);
        delete instance;
        instance = nullptr;
    }
    // Pushed after the run: templates the replay left open lie below, so the end tag of this call
    // finds its own instance on top.
    m_openInstances.push_back(instance);
    --m_depth;
    PopLocalVariables();
    return true;
}

void CSkinParser::ResumeTemplate()
{
    if (m_openInstances.empty())
        return;
    IParsedTemplateInstance* instance = m_openInstances.back();
    // Taken off before the run, because ends in the rest of the replay pop the entries below.
    m_openInstances.pop_back();
    if (instance == nullptr)
        return;
    instance->Run();
    // Its two entries are on top again: everything the replay pushed since
    // has been popped.
    if (m_instanceStack.size() >= 2)
        m_instanceStack.resize(m_instanceStack.size() - 2);
    delete instance;
}

bool CSkinParser::HandleEnd(const char* name)
{
    // The cases follow the order of HandleStart. The recorder's closing tag is let through so that
    // its end command can run.
    if (m_repeatRecording && !m_repeatRecorder.IsClosingTag(name))
    {
        m_repeatRecorder.RecordEndElement(name);
        return true;
    }
    if (m_templateRecording && !m_context.templates.IsClosingTag(name))
    {
        m_context.templates.RecordEndElement(name);
        return true;
    }

    Core::CCharString baseName;
    // Inside DEFINE and UNDEFINE the start did not resolve the name, so the end does not either.
    if (!m_defineMode && !m_undefineMode && m_context.definitions.GetBaseType(name) != nullptr)
    {
        const char* base = ResolveDefinition(name, nullptr);
        // The start already failed on the cycle, before raising m_depth, so there is nothing to
        // lower.
        if (base == nullptr)
            return true;
        baseName.Assign(base);
        name = baseName.GetString();
    }

    if (m_context.templates.GetTemplates().FindTemplate(name) != nullptr)
    {
        ResumeTemplate();
        return true;
    }

    // At nesting 0 the end belongs to an element outside the recorded content and goes on to its
    // command.
    if (m_recordedContent != nullptr && m_recordedNesting > 0)
    {
        --m_recordedNesting;
        m_recordedContent->RecordEndElement(name);
        return true;
    }

    bool result = true;
    // Ends inside DEFINE or UNDEFINE run no command, yet m_depth is lowered for them too, since
    // their starts raised it.
    const bool skipped =
        (m_defineMode && std::strcmp(name, "DEFINE") != 0) || (m_undefineMode && std::strcmp(name, "UNDEFINE") != 0);
    if (!skipped)
    {
        bool handled = false;
        result = OnEndElement(name, handled);
    }
    --m_depth;
    PopLocalVariables();
    return result;
}

// An unknown tag is no failure: the result is true, and only handled tells it from a command that
// succeeded.
bool CSkinParser::OnStartElement(const char* name, const Containers::IConstNamedAttributes& attributes, bool& handled)
{
    StartCommand* command = FindCommand(m_startHandlers, name);
    if (command == nullptr)
    {
        Core::CCharString message("Skipping '");
        message.Append(name);
        message.Append("': unknown tag");
        LogMessage(Core::IMessageLog::kInformation, message.GetString());
        handled = false;
        return true;
    }
    handled = true;
    return command->Execute(attributes);
}

bool CSkinParser::OnEndElement(const char* name, bool& handled)
{
    EndCommand* command = FindCommand(m_endHandlers, name);
    if (command == nullptr)
        return true;
    handled = true;
    return command->Execute();
}

bool CSkinParser::AcceptsPath(const char*)
{
    return true;
}

} // namespace Orvex::AppEngine
