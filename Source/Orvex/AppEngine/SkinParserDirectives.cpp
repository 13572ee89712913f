// The directives of CSkinParser: INCLUDE, INCLUDE_ONCE, DEFINE, UNDEFINE,
// TEMPLATE, VARIABLE, LOCAL_VARIABLE and REPEAT, and recorded content.
#include "Orvex/AppEngine/CSkinParser.h"

#include "Orvex/AppEngine/IBuildTimeScriptEngine.h"
#include "Orvex/AppEngine/IParsedTemplate.h"
#include "Orvex/AppEngine/IParsedTemplateInstance.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CStringTokenizer.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/StringUtilities.h"
#include "Orvex/Math/CConstantFormulaBuilder.h"

#include <climits>
#include <cmath>
#include <memory>

namespace Orvex::AppEngine
{

// Inline content takes precedence: when the attribute is present, even if empty, the file
// attribute is not looked at.
bool CSkinParser::OnIncludeStart(const Containers::IConstNamedAttributes& attributes)
{
    const char* content = attributes.GetAttribute("content");
    if (content != nullptr)
        return ReadString(content);
    const std::unique_ptr<char[]> path(attributes.GetPathValue("file", m_context.currentFolder.GetString()));
    return IncludeFile(path != nullptr ? path.get() : "", attributes);
}

bool CSkinParser::OnIncludeOnceStart(const Containers::IConstNamedAttributes& attributes)
{
    const std::unique_ptr<char[]> path(attributes.GetPathValue("file", m_context.currentFolder.GetString()));
    const Core::CCharString key(path != nullptr ? path.get() : "");
    // The key is entered before the file is read, so a file that includes itself through this
    // directive stops here with success. It also stays entered when the read fails, so a later
    // INCLUDE_ONCE of the same path does not retry.
    if (!m_includeOnce.insert(key).second)
        return true;
    return IncludeFile(key.GetString(), attributes);
}

bool CSkinParser::IncludeFile(const char* path, const Containers::IConstNamedAttributes& attributes)
{
    // A skipped file counts as success. Because IsExistingFile decides, an empty path, a folder or
    // a refused path is skipped as well; without ignore_missing the reader gets the path and its
    // result is returned.
    if (attributes.IsValueEqual("ignore_missing", "true") && !IsExistingFile(path))
        return true;
    return RunReader(path, path);
}

bool CSkinParser::OnDefineStart(const Containers::IConstNamedAttributes&)
{
    m_defineMode = true;
    return true;
}

bool CSkinParser::OnDefineEnd()
{
    m_defineMode = false;
    return true;
}

bool CSkinParser::OnUndefineStart(const Containers::IConstNamedAttributes&)
{
    m_undefineMode = true;
    return true;
}

bool CSkinParser::OnUndefineEnd()
{
    m_undefineMode = false;
    return true;
}

bool CSkinParser::OnTemplateStart(const Containers::IConstNamedAttributes& attributes)
{
    // The flag is set whatever StartTemplate returns, and OnTemplateEnd clears it whatever
    // EndTemplate returns, so a failure leaves no recording state behind after the end tag.
    m_templateRecording = true;
    return m_context.templates.StartTemplate(attributes);
}

bool CSkinParser::OnTemplateEnd()
{
    const bool result = m_context.templates.EndTemplate();
    m_templateRecording = false;
    return result;
}

// The sources are tried in a fixed order: script, then formula, then value. The first one present
// decides, and its failure does not fall through to the next.
bool CSkinParser::OnVariableStart(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetAttribute("id");
    if (Core::IsNullOrEmpty(id))
    {
        LogMessage(Core::IMessageLog::kError, "mandatory id for VARIABLE attribute empty or missing");
        return false;
    }
    // Redefinition is allowed either way; override="true" merely silences the warning.
    if (m_context.variables.GetAttribute(id) != nullptr && !attributes.IsTrue("override"))
    {
        Core::CCharString message(id);
        message.Append(" variable already in use. New definition will overwrite previous one.");
        LogMessage(Core::IMessageLog::kWarning, message.GetString());
    }

    if (const char* script = attributes.GetAttribute("script"))
    {
        char* value = nullptr;
        // The short circuit keeps m_engine unused when StartEngine fails. The buffer is put under
        // ownership right after the call, so it is released on both outcomes. A successful script
        // that yields null leaves the variable as it was and still returns true.
        const bool evaluated = StartEngine() && m_engine->EvaluateToString(script, &value, m_log);
        const std::unique_ptr<char[]> owned(value);
        if (evaluated && value != nullptr)
            SetVariable(id, value);
        return evaluated;
    }

    if (const char* formula = attributes.GetAttribute("formula"))
    {
        double x = 0.0;
        if (!FormulaValue(formula, x))
        {
            Core::CCharString message(id);
            message.Append(":'");
            message.Append(formula);
            message.Append("' is an invalid formula.");
            LogMessage(Core::IMessageLog::kError, message.GetString());
            return false;
        }
        // Whole numbers in the int range are written as integers; anything
        // else (fractions, large or non-finite values) with 20 digits.
        Core::CCharString text;
        // The range test has to precede the cast, which is undefined for values an int can't hold.
        // So 6.0 is written as "6", 0.5 as "0.5", and 3e9 takes the second branch and becomes
        // "3000000000".
        if (std::isfinite(x) && x >= INT_MIN && x <= INT_MAX && x == std::trunc(x))
            text.Format("%d", static_cast<int>(x));
        else
            text.Format("%.20g", x);
        SetVariable(id, text.GetString());
        return true;
    }

    SetVariable(id, attributes.GetAttribute("value"));
    return true;
}

bool CSkinParser::OnLocalVariableStart(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetAttribute("id");
    // This must be read before OnVariableStart, which would make the name exist. A name that was
    // already defined is not recorded as local, so its new value outlasts the scope.
    const bool existed = id != nullptr && m_context.variables.GetAttribute(id) != nullptr;
    const bool result = OnVariableStart(attributes);
    // The recorded depth is one less than the current one. A definition made at depth 4 is stored
    // with 3 and is removed once m_depth has fallen to 2 or lower.
    if (!Core::IsNullOrEmpty(id) && !existed)
        m_localVariables.push_back({m_depth - 1, Core::CCharString(id)});
    return result;
}

void CSkinParser::PopLocalVariables()
{
    // The newest entries are at the back, so the loop stops at the first one still in scope.
    while (!m_localVariables.empty() && m_localVariables.back().depth > m_depth)
    {
        m_context.variables.RemoveAttribute(m_localVariables.back().name.GetString());
        m_localVariables.pop_back();
    }
}

// An invalid count or start is replaced by 0 and makes the result false, yet recording starts all
// the same, so that OnRepeatEnd finds an open template to close.
bool CSkinParser::OnRepeatStart(const Containers::IConstNamedAttributes& attributes)
{
    bool result = true;
    if (!GetUIntAttribute(attributes, "count", m_repeatCount))
    {
        m_repeatCount = 0;
        result = false;
    }
    if (!GetUIntAttribute(attributes, "start", m_repeatStart))
    {
        m_repeatStart = 0;
        result = false;
    }
    m_repeatIndexList.Assign(attributes.GetAttribute("index_list"));
    if (attributes.GetAttribute("index_list") != nullptr && attributes.GetAttribute("count") != nullptr)
        LogMessage(Core::IMessageLog::kWarning, "REPEAT: index_list attribute overrides count attribute");
    m_repeatRecording = true;
    Containers::CNamedAttributes root;
    root.SetAttribute("id", "RepeatTemplate");
    // OnRepeatEnd takes the body out by this same id, so the two strings must match.
    m_repeatRecorder.StartTemplate(root);
    const char* indexName = attributes.GetAttribute("index_name");
    m_repeatIndexName.Assign(indexName != nullptr ? indexName : "index");
    return result;
}

bool CSkinParser::OnRepeatEnd()
{
    m_repeatRecorder.EndTemplate();
    m_repeatRecording = false;
    const std::unique_ptr<IParsedTemplate> body(m_repeatRecorder.GetTemplates().TakeTemplate("RepeatTemplate"));

    // The state is cleared before the replay: a REPEAT inside the body uses it.
    const int count = static_cast<int>(m_repeatCount);
    // The unsigned fields carry int values: a start stored as 4294967295 is -1 again here, and a
    // negative count makes no passes.
    const int start = static_cast<int>(m_repeatStart);
    const Core::CCharString indexList(m_repeatIndexList);
    const Core::CCharString indexName(m_repeatIndexName);
    ClearRepeatState();
    if (body == nullptr)
        return true;

    Containers::CNamedAttributes parameters;
    const auto iterate = [&](const char* index) {
        // Work is charged before a pass begins, so a huge count ends when the allowance is used up
        // instead of running through.
        if (!SpendWork())
        {
            ReachLimit(Limit::kExpansion);
            return false;
        }
        // A local recorded at this raised depth is deeper than the level restored after the run,
        // so PopLocalVariables removes it before the next pass.
        ++m_depth;
        parameters.SetAttribute(indexName.GetString(), index);
        const std::unique_ptr<IParsedTemplateInstance> instance(body->Instantiate(parameters, this));
        // No frame marker: ExpandText sees the index and the enclosing
        // template's parameters together.
        m_instanceStack.push_back(instance.get());
        instance->Run();
        m_instanceStack.pop_back();
        --m_depth;
        PopLocalVariables();
        // The result of Run is not considered; a limit reached inside the body is what ends the
        // loop early.
        return !m_limitReached;
    };

    if (!indexList.IsEmpty())
    {
        Core::CCharString item;
        // The list "a;b;c" gives three passes with those texts as the index; count and start are
        // then ignored.
        Core::CStringTokenizer items(item, indexList, ';');
        for (items.First(); !items.IsDone(); items.Next())
        {
            if (!iterate(item.GetString()))
                break;
        }
    }
    else
    {
        Core::CCharString index;
        // A start of 5 with a count of 3 passes "5", "6" and "7".
        for (int i = 0; i < count; ++i)
        {
            // Indexes wrap like 32-bit integers, as the start does.
            index.Format("%d", static_cast<int>(static_cast<unsigned>(start) + static_cast<unsigned>(i)));
            if (!iterate(index.GetString()))
                break;
        }
    }
    return true;
}

void CSkinParser::StartRecording(Containers::CNamedAttributes* owner)
{
    // A recording in progress keeps its owner and content; a nested request is ignored.
    if (m_recordedContent != nullptr)
        return;
    m_recordedContent = std::make_unique<CTemplateParser>("", "", nullptr);
    Containers::CNamedAttributes root;
    root.SetAttribute("id", "RecordedContent");
    m_recordedContent->StartTemplate(root);
    m_recordedOwner = owner;
    m_recordedNesting = 0;
}

// Closes the recording and hands the template to the caller, who must release it. Without a
// recording both the result and *owner are null; owner itself may be null.
IParsedTemplate* CSkinParser::TakeRecordedContent(Containers::CNamedAttributes** owner)
{
    if (m_recordedContent == nullptr)
    {
        if (owner != nullptr)
            *owner = nullptr;
        return nullptr;
    }
    m_recordedContent->EndTemplate();
    // The template is taken out before the parser that holds it is destroyed. The reset also lets
    // StartRecording begin anew.
    IParsedTemplate* content = m_recordedContent->GetTemplates().TakeTemplate("RecordedContent");
    m_recordedContent.reset();
    if (owner != nullptr)
        *owner = m_recordedOwner;
    m_recordedOwner = nullptr;
    m_recordedNesting = 0;
    return content;
}

} // namespace Orvex::AppEngine
