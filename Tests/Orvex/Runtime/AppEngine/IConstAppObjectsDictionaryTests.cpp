/*
 * Checks how typed lookups in the objects dictionary succeed, fail and report. The fixture joins a
 * dictionary to an in-memory message log; tests register a dynamic object that offers one
 * interface under a GUID, look it up by id and GUID, then compare the returned pointer and the
 * logged lines. The table of GUIDs and words drives both the wrong-kind messages and the direct
 * check of GetKindWord, so the two must agree. Messages pile up in the log, so tests that loop
 * clear it at the start of each round.
 */
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/Runtime/AppEngine/CAppObjectsDictionary.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::CAppObjectsDictionary;
using Orvex::AppEngine::IConstAppObjectsDictionary;
using Orvex::CoreUtilities::CMemMessageLog;
using Orvex::Runtime::CDynamicObject;
using Orvex::Runtime::IDynamicObject;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

struct SKindRow
{
    const char* guid;
    const char* word;
};

const SKindRow kRows[] = {
    {TypeGUID::ICaptureParam, "parameter"},
    {TypeGUID::ICaptureCurve, "curve"},
    {TypeGUID::ICaptureSurface, "surface"},
    {TypeGUID::ICaptureString, "string"},
    {TypeGUID::ICaptureCustomProperty, "custom property"},
    {TypeGUID::IConstCaptureParam, "read only parameter"},
    {TypeGUID::IConstCaptureCurve, "read only curve"},
    {TypeGUID::IConstCaptureSurface, "read only surface"},
    {TypeGUID::IConstCaptureString, "read only string"},
    {TypeGUID::IConstCaptureCustomProperty, "read only custom property"},
    {TypeGUID::IConstAction, "action"},
    {TypeGUID::IConstCollection, "read only collection"},
    {TypeGUID::IEventProvider, "event"},
    {TypeGUID::ISkinModel, "model"},
    {TypeGUID::IDynamicObject, "object"},
    {TypeGUID::IConstParamInfo, "parameter info"},
};

// An object that offers one interface under a GUID, as registered model
// objects do.
class CDictionaryWithLog : public ::testing::Test
{
protected:
    CDictionaryWithLog() { m_dictionary.SetMessageLog(&m_log); }

    template <typename TItf>
    void AddOffering(const char* id, const char* guid, TItf* itf)
    {
        auto* object = new CDynamicObject;
        // Flag 0 leaves the interface with the test, whose locals are passed here, while the 1
        // below hands the new object over to the dictionary.
        object->AddInterface(itf, 0, guid);
        ASSERT_TRUE(m_dictionary.AddObject(id, object, 1));
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (std::int32_t i = 0; i < m_log.GetMessageCount(); ++i)
        {
            EXPECT_EQ(m_log.GetMessageType(i), Orvex::Core::IMessageLog::kError);
            lines.emplace_back(m_log.GetMessageText(i));
        }
        return lines;
    }

    // Declared before the dictionary, so it is constructed first and outlives the dictionary that
    // was given its address.
    CMemMessageLog m_log;
    CAppObjectsDictionary m_dictionary;
};

TEST_F(CDictionaryWithLog, AnObjectOfAnotherKindIsReportedWithTheKindAskedFor)
{
    int stringValue = 0;
    AddOffering("s", TypeGUID::ICaptureString, &stringValue);
    for (const SKindRow& row : kRows)
    {
        SCOPED_TRACE(row.word);
        m_log.Clear();
        void* found = m_dictionary.GetObjectOfType("s", row.guid, true);
        if (std::string(row.guid) == TypeGUID::ICaptureString)
        {
            EXPECT_EQ(found, &stringValue);
            EXPECT_TRUE(Lines().empty());
        }
        else
        {
            EXPECT_EQ(found, nullptr);
            // For the curve row the expected line is "s: Unknown curve identifier (wrong object
            // type)."
            EXPECT_EQ(Lines(), std::vector<std::string>{std::string("s: Unknown ") + row.word +
                                                        " identifier (wrong object type)."});
        }
    }
}

TEST_F(CDictionaryWithLog, AnyObjectIsReturnedAsItIsWithoutATypeTest)
{
    int value = 0;
    AddOffering("s", TypeGUID::ICaptureString, &value);
    IDynamicObject* object = m_dictionary.GetObject("s");
    // Both IDynamicObject as the template argument and a null GUID give the registered object
    // itself, not the int it offers.
    EXPECT_EQ(m_dictionary.GetObject<IDynamicObject>("s", true), object);
    EXPECT_EQ(m_dictionary.GetObjectOfType("s", nullptr, true), object);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(CDictionaryWithLog, TheTypedLookupAsksForTheTypesGUID)
{
    Orvex::Core::CEventProvider events;
    // The cast makes TItf the interface type, so the address stored under the GUID is the one a
    // typed lookup can turn back into IEventProvider; the address of the whole CEventProvider
    // might differ.
    AddOffering("e", TypeGUID::IEventProvider, static_cast<Orvex::Core::IEventProvider*>(&events));
    EXPECT_EQ(m_dictionary.GetObject<Orvex::Core::IEventProvider>("e", true), &events);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(CDictionaryWithLog, MissingIdsAreReportedWithTheIdInFront)
{
    int value = 0;
    AddOffering("gain", TypeGUID::ICaptureParam, &value);
    struct SCase
    {
        const char* id;
        const char* line;
    };
    // A null id is reported like an empty one, with nothing before the colon. Ids match exactly,
    // so another case or a trailing space makes "gain" unknown.
    const SCase cases[] = {
        {nullptr, ": Unknown identifier (object does not exist)."},
        {"", ": Unknown identifier (object does not exist)."},
        {"Gain", "Gain: Unknown identifier (object does not exist)."},
        {"gain ", "gain : Unknown identifier (object does not exist)."},
    };
    for (const SCase& c : cases)
    {
        m_log.Clear();
        EXPECT_EQ(m_dictionary.GetObject<IDynamicObject>(c.id, true), nullptr);
        EXPECT_EQ(m_dictionary.GetObjectOfType(c.id, TypeGUID::ICaptureParam, true), nullptr);
        // Both lookups log a line of their own, hence the same text twice.
        EXPECT_EQ(Lines(), (std::vector<std::string>{c.line, c.line}));
    }
}

TEST_F(CDictionaryWithLog, NoLogOrNoReportFailsSilently)
{
    int value = 0;
    AddOffering("s", TypeGUID::ICaptureString, &value);
    EXPECT_EQ(m_dictionary.GetObjectOfType("s", TypeGUID::ICaptureParam, false), nullptr);
    EXPECT_EQ(m_dictionary.GetObjectOfType("x", TypeGUID::ICaptureParam, false), nullptr);
    EXPECT_EQ(m_dictionary.SetMessageLog(nullptr), &m_log);
    EXPECT_EQ(m_dictionary.GetObjectOfType("s", TypeGUID::ICaptureParam, true), nullptr);
    EXPECT_EQ(m_dictionary.GetObject<IDynamicObject>("x", true), nullptr);
    // The fixture's log is still readable after it was taken off the dictionary, so this covers
    // all four lookups: two that asked for no report and two that had no log.
    EXPECT_TRUE(Lines().empty());
}

TEST(AppObjectsKindWords, EveryModelKindHasItsWordAndOthersAreObjects)
{
    for (const SKindRow& row : kRows)
        EXPECT_STREQ(IConstAppObjectsDictionary::GetKindWord(row.guid), row.word);
    // ICollection has no row in the table, although IConstCollection does, and gets the general
    // word.
    EXPECT_STREQ(IConstAppObjectsDictionary::GetKindWord(TypeGUID::ICollection), "object");
}

} // namespace
