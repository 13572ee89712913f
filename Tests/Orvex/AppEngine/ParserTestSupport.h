#pragma once

// Shared by the parser tests: a log that lists its messages, handlers that
// record what reaches them, and a double of the build-time script engine.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/IBuildTimeScriptEngine.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/TIArgReturnCommand.h"
#include "Orvex/Core/TIReturnCommand.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AppEngineTest
{

using Orvex::AppEngine::CSkinParser;
using Orvex::Containers::IConstNamedAttributes;

// "E: ", "W: " or "I: " followed by the text, one entry per message.
inline std::vector<std::string> Messages(const Orvex::CoreUtilities::CMemMessageLog& log)
{
    static const char* const kPrefixes[] = {"E: ", "W: ", "I: "};
    std::vector<std::string> messages;
    for (std::int32_t i = 0; i < log.GetMessageCount(); ++i)
        messages.push_back(std::string(kPrefixes[log.GetMessageType(i)]) + log.GetMessageText(i));
    return messages;
}

// The attributes as "name=value" pairs sorted by name, joined by ' '.
inline std::string AttributesText(const IConstNamedAttributes& attributes)
{
    std::vector<std::string> pairs;
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> names(attributes.GetNamesIterator());
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> values(attributes.GetValuesIterator());
    for (names->First(), values->First(); !names->IsDone(); names->Next(), values->Next())
        pairs.push_back(std::string(names->GetValue()) + "=" + (values->GetValue() ? values->GetValue() : "(null)"));
    std::sort(pairs.begin(), pairs.end());
    std::string text;
    for (const std::string& pair : pairs)
        text += (text.empty() ? "" : " ") + pair;
    return text;
}

// Handlers that write "<NAME attrs>" and "</NAME>" into a shared list.
class CRecorder
{
public:
    class CStart : public Orvex::Core::TIArgReturnCommand<bool, const IConstNamedAttributes&>
    {
    public:
        CStart(CRecorder& recorder, std::string name) : m_recorder(recorder), m_name(std::move(name)) {}
        bool Execute(const IConstNamedAttributes& attributes) override
        {
            const std::string text = AttributesText(attributes);
            m_recorder.events.push_back("<" + m_name + (text.empty() ? "" : " " + text) + ">");
            return m_recorder.results.count(m_name) == 0 || m_recorder.results[m_name];
        }

    private:
        CRecorder& m_recorder;
        std::string m_name;
    };

    class CEnd : public Orvex::Core::TIReturnCommand<bool>
    {
    public:
        CEnd(CRecorder& recorder, std::string name) : m_recorder(recorder), m_name(std::move(name)) {}
        bool Execute() override
        {
            m_recorder.events.push_back("</" + m_name + ">");
            return true;
        }

    private:
        CRecorder& m_recorder;
        std::string m_name;
    };

    // A start handler that runs a hook (reading the parser's state, say)
    // before it records.
    class CHookedStart : public CStart
    {
    public:
        using Hook = std::function<void(const IConstNamedAttributes&)>;
        CHookedStart(CRecorder& recorder, std::string name, Hook hook)
            : CStart(recorder, std::move(name)), m_hook(std::move(hook))
        {
        }
        bool Execute(const IConstNamedAttributes& attributes) override
        {
            m_hook(attributes);
            return CStart::Execute(attributes);
        }

    private:
        Hook m_hook;
    };

    // Registers both handlers for each name.
    void Register(CSkinParser& parser, const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
        {
            parser.SetStartElementCommand(name.c_str(), new CStart(*this, name));
            parser.SetEndElementCommand(name.c_str(), new CEnd(*this, name));
        }
    }

    std::vector<std::string> events;
    // Start results by element name; true when absent.
    std::map<std::string, bool> results;
};

// The element names most tests record.
inline std::vector<std::string> DefaultNames()
{
    return {"A", "B", "C", "D", "E", "F", "X", "Y", "ROW", "TEXT", "KNOB", "PARAM", "MODEL", "SKIN"};
}

// Records what the parser asks of the build-time script engine.
class CScriptEngineDouble : public Orvex::AppEngine::IBuildTimeScriptEngine
{
public:
    bool Initialize(Orvex::Core::IMessageLog*) override
    {
        calls.push_back("Initialize");
        return true;
    }
    bool AddSectionFromFile(const char* path, Orvex::Core::IMessageLog*) override
    {
        calls.push_back(std::string("AddSectionFromFile ") + path);
        return true;
    }
    bool Build(Orvex::Core::IMessageLog*) override
    {
        calls.push_back("Build");
        return true;
    }
    bool EvaluateToString(const char* expression, char** result, Orvex::Core::IMessageLog* log) override
    {
        calls.push_back(std::string("EvaluateToString ") + expression);
        if (failEvaluation)
        {
            *result = nullptr;
            log->LogMessage(0, "script error", 0);
            return false;
        }
        const std::string value = std::string("[") + expression + "]";
        *result = new char[value.size() + 1];
        std::memcpy(*result, value.c_str(), value.size() + 1);
        return true;
    }
    void Release() override { calls.push_back("Release"); }

    std::vector<std::string> calls;
    bool failEvaluation = false;
};

// A parser with a log and recording handlers for the default names.
struct CParserFixture
{
    CParserFixture() : parser(&log) { recorder.Register(parser, DefaultNames()); }

    std::vector<std::string> Messages() const { return AppEngineTest::Messages(log); }

    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinParser parser;
    CRecorder recorder;
};

// What one ParseString with the default recorders gave.
struct CParsed
{
    bool result;
    std::vector<std::string> events;
    std::vector<std::string> messages;
};

inline CParsed Parse(const std::string& text, const std::string& folder = "")
{
    CParserFixture f;
    f.parser.SetCurrentFolder(folder.c_str());
    const bool result = f.parser.ParseString(text.c_str());
    return {result, f.recorder.events, f.Messages()};
}

// A markup and what parsing it should give.
struct SParseCase
{
    const char* markup;
    bool result;
    std::vector<std::string> events;
    std::vector<std::string> messages;
};

// Checks a parse against the case, with the events expected given apart (for
// callers that wrap the case's markup).
inline void ExpectParsed(const SParseCase& c, const CParsed& parsed, const std::vector<std::string>& events)
{
    EXPECT_EQ(parsed.result, c.result) << c.markup;
    EXPECT_EQ(parsed.events, events) << c.markup;
    EXPECT_EQ(parsed.messages, c.messages) << c.markup;
}

inline void ExpectParsed(const SParseCase& c, const CParsed& parsed)
{
    ExpectParsed(c, parsed, c.events);
}

} // namespace AppEngineTest
