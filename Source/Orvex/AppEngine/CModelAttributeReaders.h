#pragma once

#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"
#include "Orvex/DataModel/Objects/ParamCombinations.h"
#include "Orvex/Math/TIParametrizedFunction.h"

#include <memory>
#include <string>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::DataModel
{
class IObjectInfo;
}

namespace Orvex::DataModel::Objects
{
class CParamValueToText;
class IStringInfo;
} // namespace Orvex::DataModel::Objects

namespace Orvex::Math
{
class IBinaryFunction;
class IConstant;
class IFunction;
template <typename T>
class TNFunctionsAggregate;
} // namespace Orvex::Math

namespace Orvex::AppEngine
{

class CSkinParser;

// The attribute readers and id recorders that the model element handlers of
// both passes share: they read groups of an element's attributes and put the
// ids it refers to into the model's required-ids and exposed-ids sets and into
// the factory's own persistent-ids set. The model factory derives from it.
// Used on the parsing thread only.
class CModelAttributeReaders
{
public:
    CModelAttributeReaders() = default;
    CModelAttributeReaders(const CModelAttributeReaders&) = delete;
    CModelAttributeReaders& operator=(const CModelAttributeReaders&) = delete;
    virtual ~CModelAttributeReaders() = default;

    // None is owned; each may be null (no messages, no element name, nothing
    // recorded into a missing set).
    void SetReaderLog(Core::IMessageLog* log) { m_log = log; }
    Core::IMessageLog* GetReaderLog() const { return m_log; }
    void SetReaderParser(const CSkinParser* parser) { m_parser = parser; }
    void SetRequiredIds(ISkinModelExposure* ids) { m_requiredIds = ids; }
    ISkinModelExposure* GetRequiredIds() const { return m_requiredIds; }
    void SetExposedIds(ISkinModelExposure* ids) { m_exposedIds = ids; }
    ISkinModelExposure* GetExposedIds() const { return m_exposedIds; }
    CSkinModelExposure& GetPersistentIds() { return m_persistentIds; }

    // Records every variable name of the formula's three groups as required.
    // A null function (the formula did not compile) logs
    // "<name>: cannot create object (invalid formula)" and gives false.
    bool AddFormulaReferences(const char* name, const Math::TIParametrizedFunction<Math::IConstant>* function);
    bool AddFormulaReferences(const char* name, const Math::TIParametrizedFunction<Math::IFunction>* function);
    bool AddFormulaReferences(const char* name, const Math::TIParametrizedFunction<Math::IBinaryFunction>* function);
    // Each ';' piece of the list, in order and untrimmed (empty pieces too),
    // into the set; a null set is the required-ids set.
    void AddIdList(const char* text, ISkinModelExposure* set = nullptr);
    // The attribute's whole value, when present, as a required id.
    void AddRequiredIdFromAttribute(const Containers::IConstNamedAttributes& attributes, const char* name);
    void AddPersistentId(const char* id);
    // "persistent" records the id as persistent, "exposed" as exposed.
    void HandlePersistentAndExposed(const char* id, const Containers::IConstNamedAttributes& attributes);

    // Both ends present and not empty: true. Otherwise logs "<element>:
    // invalid link, missing to attribute." (or "from" when "to" is there).
    bool ReadLinkEnds(const Containers::IConstNamedAttributes& attributes, std::string& from, std::string& to);
    // The same with "id1" / "id2" and "invalid connection".
    bool ReadConnectionEnds(const Containers::IConstNamedAttributes& attributes, std::string& id1, std::string& id2);
    // The common object attributes after the prefix: name, comment, and the
    // metadata items "locked" ("always", "never" or a default), "lock_context",
    // "persistence_context" and the file loaders of "load_file_types" (one
    // "<extension>_file_loader" attribute naming a registered loader class per
    // ';' piece, "ANY" for "*.*"). The info gets metadata only when an item
    // was added. False when a loader is missing or not a loader class.
    bool SetupObjectInfo(DataModel::IObjectInfo& info, const Containers::IConstNamedAttributes& attributes,
                         const char* prefix);
    // SetupObjectInfo, then "default" (without prefix) as the default text.
    bool SetupStringInfo(DataModel::Objects::IStringInfo& info, const Containers::IConstNamedAttributes& attributes,
                         const char* prefix);
    // The number format attributes after the prefix; an invalid
    // "value_format" is a warning and keeps the format. Always true.
    bool SetupValueFormat(DataModel::Objects::CParamValueToText& converter,
                          const Containers::IConstNamedAttributes& attributes, const char* prefix);

    // The parser context flags a collection's items take over: the file and
    // folder always, the variables unless "import_variables" is false, the
    // definitions and templates when "import_defines" / "import_templates"
    // are true.
    static int GetContextImportFlags(const Containers::IConstNamedAttributes& attributes);
    // "mux_function" of a multiple parameter link; the mean by default.
    static DataModel::Objects::ParamCombinations::Function GetParamMuxFunction(
        const Containers::IConstNamedAttributes& attributes);
    // "mux_function" of a multiple curve link: a new, empty operation for
    // "+", "-", "/" or "*" (the caller deletes it), else null.
    static Math::TNFunctionsAggregate<Math::IFunction>* CreateCurveMuxFunction(
        const Containers::IConstNamedAttributes& attributes);
    // At least two characters between apostrophes.
    static bool IsQuotedText(const char* text);
    // The attribute name after the prefix (null counts as empty).
    static std::string WithPrefix(const char* prefix, const char* name);

    // The same name for a look-up: without a prefix it is the name itself,
    // so the many attributes an element is asked for cost no text each.
    class CAttributeName
    {
    public:
        CAttributeName(const char* prefix, const char* name)
        {
            if (prefix != nullptr && *prefix != '\0')
                m_text = (m_joined = WithPrefix(prefix, name)).c_str();
            else
                m_text = name;
        }
        CAttributeName(const CAttributeName&) = delete;
        CAttributeName& operator=(const CAttributeName&) = delete;

        const char* c_str() const { return m_text; }

    private:
        std::string m_joined;
        const char* m_text;
    };
    // A regular file's bytes with a NUL after them into buffer (left empty
    // for an empty file). A file that cannot be opened logs "Failed to open
    // file '<path>'"; one that is not regular, whose size cannot be taken or
    // passes the parser's text limit, or of which nothing could be read logs
    // "Failed to load file '<path>'" (nothing is allocated for a refused
    // size). A short read keeps the bytes read. The log may be null.
    static bool LoadTextFile(const char* path, std::unique_ptr<char[]>& buffer, Core::IMessageLog* log);

protected:
    void LogReaderError(const char* text) const;
    void LogReaderWarning(const char* text) const;
    // The element being read, for messages; "" without a parser.
    const char* GetElementName() const;

private:
    template <typename T>
    bool AddReferences(const char* name, const Math::TIParametrizedFunction<T>* function);
    void AddNames(Containers::IConstValueIterator<const char*>* names);

    Core::IMessageLog* m_log = nullptr;
    const CSkinParser* m_parser = nullptr;
    ISkinModelExposure* m_requiredIds = nullptr;
    ISkinModelExposure* m_exposedIds = nullptr;
    CSkinModelExposure m_persistentIds;
};

} // namespace Orvex::AppEngine
