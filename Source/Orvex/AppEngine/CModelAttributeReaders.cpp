/*
 * Shared readers that turn element attributes into model settings and collect the ids an element
 * refers to. Formula parameters and id lists become patterns in m_requiredIds, while persistent
 * and exposed ids go to sets of their own. The Setup methods fill an object from attributes whose
 * names may carry a prefix, so one element can describe several objects. The remaining helpers
 * read link ends, import flags, mux operators and text files. Messages go to the log when there is
 * one.
 */
#include "Orvex/AppEngine/CModelAttributeReaders.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinParserLimits.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CStringTokenizer.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/IObjectInfo.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"
#include "Orvex/DataModel/Objects/IStringInfo.h"
#include "Orvex/DataModel/Objects/TRuntimeObjectFactory.h"
#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/TFunctionsOperation.h"
#include "Orvex/Runtime/CObjectsFactory.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace Orvex::AppEngine
{

namespace
{

void LogFileError(Core::IMessageLog* log, const char* what, const char* path)
{
    if (log == nullptr)
        return;
    std::string message(what);
    message += " '";
    message += path != nullptr ? path : "";
    message += "'";
    log->LogMessage(Core::IMessageLog::kError, message.c_str(), 0);
}

struct CFileCloser
{
    // unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches
    // fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

// Common body of the three AddFormulaReferences overloads. A null function is reported as an
// invalid formula and fails; otherwise the names from all three parameter lists become required
// ids.
template <typename T>
bool CModelAttributeReaders::AddReferences(const char* name, const Math::TIParametrizedFunction<T>* function)
{
    if (function == nullptr)
    {
        LogReaderError((std::string(name != nullptr ? name : "") + ": cannot create object (invalid formula)").c_str());
        return false;
    }
    AddNames(function->GetParameterNames());
    AddNames(function->GetFunctionParameterNames());
    AddNames(function->GetBinaryFunctionParameterNames());
    return true;
}

bool CModelAttributeReaders::AddFormulaReferences(const char* name,
                                                  const Math::TIParametrizedFunction<Math::IConstant>* function)
{
    return AddReferences(name, function);
}

bool CModelAttributeReaders::AddFormulaReferences(const char* name,
                                                  const Math::TIParametrizedFunction<Math::IFunction>* function)
{
    return AddReferences(name, function);
}

bool CModelAttributeReaders::AddFormulaReferences(const char* name,
                                                  const Math::TIParametrizedFunction<Math::IBinaryFunction>* function)
{
    return AddReferences(name, function);
}

// Takes ownership of the iterator, also when there is no required id set, so the result of a name
// getter can be passed in directly. Null means no names.
void CModelAttributeReaders::AddNames(Containers::IConstValueIterator<const char*>* names)
{
    if (names == nullptr)
        return;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> owned(names);
    for (names->First(); !names->IsDone(); names->Next())
    {
        if (m_requiredIds != nullptr)
            m_requiredIds->AddExposedPattern(names->GetValue());
    }
}

void CModelAttributeReaders::AddIdList(const char* text, ISkinModelExposure* set)
{
    // A null set selects the required ids; if those are null too, the list is dropped.
    if (set == nullptr)
        set = m_requiredIds;
    if (text == nullptr || *text == '\0' || set == nullptr)
        return;
    const Core::CCharString source(text);
    Core::CCharString piece;
    // The tokenizer writes each part into piece, so piece and source must outlive it. The text
    // "osc;env" adds the two patterns osc and env.
    Core::CStringTokenizer tokenizer(piece, source, ';');
    for (tokenizer.First(); !tokenizer.IsDone(); tokenizer.Next())
        set->AddExposedPattern(piece.GetString());
}

void CModelAttributeReaders::AddRequiredIdFromAttribute(const Containers::IConstNamedAttributes& attributes,
                                                        const char* name)
{
    const char* value = attributes.GetAttribute(name);
    // The value is added whole as one pattern; unlike in AddIdList, a ';' in it does not split it.
    if (value != nullptr && m_requiredIds != nullptr)
        m_requiredIds->AddExposedPattern(value);
}

void CModelAttributeReaders::AddPersistentId(const char* id)
{
    m_persistentIds.AddExposedPattern(id);
}

void CModelAttributeReaders::HandlePersistentAndExposed(const char* id,
                                                        const Containers::IConstNamedAttributes& attributes)
{
    if (attributes.IsTrue("persistent"))
        AddPersistentId(id);
    // Independent of the persistent flag: an id with both set goes into both sets. Without an
    // exposed set the flag has no effect.
    if (attributes.IsTrue("exposed") && m_exposedIds != nullptr)
        m_exposedIds->AddExposedPattern(id);
}

namespace
{

// Treats an empty value like an absent one. Both ends are written even on failure, so callers must
// go by the result; missing is written only on failure.
bool ReadEnds(const Containers::IConstNamedAttributes& attributes, const char* firstName, const char* secondName,
              std::string& first, std::string& second, std::string& missing)
{
    const char* firstValue = attributes.GetAttribute(firstName);
    const char* secondValue = attributes.GetAttribute(secondName);
    first = firstValue != nullptr ? firstValue : "";
    second = secondValue != nullptr ? secondValue : "";
    if (!first.empty() && !second.empty())
        return true;
    // The second end is named unless it is the one that is there.
    missing = secondValue != nullptr ? firstName : secondName;
    return false;
}

} // namespace

bool CModelAttributeReaders::ReadLinkEnds(const Containers::IConstNamedAttributes& attributes, std::string& from,
                                          std::string& to)
{
    std::string missing;
    if (ReadEnds(attributes, "from", "to", from, to, missing))
        return true;
    LogReaderError((std::string(GetElementName()) + ": invalid link, missing " + missing + " attribute.").c_str());
    return false;
}

bool CModelAttributeReaders::ReadConnectionEnds(const Containers::IConstNamedAttributes& attributes, std::string& id1,
                                                std::string& id2)
{
    std::string missing;
    if (ReadEnds(attributes, "id1", "id2", id1, id2, missing))
        return true;
    LogReaderError(
        (std::string(GetElementName()) + ": invalid connection, missing " + missing + " attribute.").c_str());
    return false;
}

// A bad file loader is logged and makes the result false, but reading goes on: the remaining
// extensions are still checked and the valid settings still reach info, so one pass reports each
// bad loader.
bool CModelAttributeReaders::SetupObjectInfo(DataModel::IObjectInfo& info,
                                             const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    using DataModel::Objects::IDynamicPropertyValueLoader;
    // The temporary name lives until the end of the full expression, so its c_str stays valid
    // during the lookup.
    auto attribute = [&](const char* name) { return attributes.GetAttribute(CAttributeName(prefix, name).c_str()); };
    if (const char* name = attribute("name"))
        info.SetName(name);
    if (const char* comment = attribute("comment"))
        info.SetComment(comment);

    // Most elements carry no metadata: the set is made at the first item.
    std::optional<DataModel::Objects::CMTSharedMetadata> metadata;
    const auto items = [&metadata]() -> DataModel::Objects::CMTSharedMetadata& {
        if (!metadata)
            metadata.emplace();
        return *metadata;
    };
    if (const char* locked = attribute("locked"))
    {
        // "always" adds a fixed lock and "never" adds nothing. Other text is read as a truth value
        // and becomes the default lock state, so locked="false" still creates a metadata item
        // while "never" does not.
        if (std::strcmp(locked, "always") == 0)
            items().AddLockedParam();
        else if (std::strcmp(locked, "never") != 0)
            items().AddLockedParamDefault(attributes.IsTrue(WithPrefix(prefix, "locked").c_str()));
    }
    if (const char* lockContext = attribute("lock_context"))
        items().AddLockContext(lockContext);
    // An empty persistence context counts as absent, whereas an empty lock_context is passed on.
    const char* persistenceContext = attribute("persistence_context");
    if (persistenceContext != nullptr && *persistenceContext != '\0')
        items().AddPersistenceContext(persistenceContext);
    bool result = true;
    const char* fileTypes = attribute("load_file_types");
    if (fileTypes != nullptr && *fileTypes != '\0')
    {
        const Core::CCharString source(fileTypes);
        Core::CCharString piece;
        Core::CStringTokenizer tokenizer(piece, source, ';');
        for (tokenizer.First(); !tokenizer.IsDone(); tokenizer.Next())
        {
            std::string extension(piece.GetString());
            // The loader attribute is named after the bare extension: "*.wav" is looked up as
            // wav_file_loader and "*.*" as ANY_file_loader. With the prefix "ir_" the first
            // becomes ir_wav_file_loader. An entry without a leading "*." is used as written.
            if (extension == "*.*")
                extension = "ANY";
            else if (extension.rfind("*.", 0) == 0)
                extension.erase(0, 2);
            const std::string loaderName = WithPrefix(prefix, (extension + "_file_loader").c_str());
            const char* loader = attributes.GetAttribute(loaderName.c_str());
            if (loader == nullptr || *loader == '\0')
            {
                LogReaderError(("missing " + loaderName + " attribute").c_str());
                result = false;
            }
            else if (Runtime::IsClassRegistered(loader, IDynamicPropertyValueLoader::GetStaticTypeGUID()))
            {
                // Reached only when the class is registered under the loader interface, so an
                // unknown class name is reported while the element is read. The factory receives
                // the attribute name as well as the class name.
                items().AddFactory(
                    DataModel::Objects::TRuntimeObjectFactory<IDynamicPropertyValueLoader, IDynamicPropertyValueLoader>(
                        loaderName.c_str(), loader));
            }
            else
            {
                LogReaderError((std::string(loader) + ": invalid file loader type").c_str());
                result = false;
            }
        }
    }
    // Skipped when no item was added, so such an element leaves the metadata of info untouched.
    if (metadata)
        info.SetMetadata(&*metadata);
    return result;
}

bool CModelAttributeReaders::SetupStringInfo(DataModel::Objects::IStringInfo& info,
                                             const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    // The result is kept until the end, so a bad file loader does not stop the default text from
    // being set.
    const bool result = SetupObjectInfo(info, attributes, prefix);
    // The prefix is not applied to this name.
    if (const char* text = attributes.GetAttribute("default"))
        info.SetDefault(text);
    return result;
}

// A bad value_format only logs a warning and leaves the converter's precision as it was, so the
// result is true in every case.
bool CModelAttributeReaders::SetupValueFormat(DataModel::Objects::CParamValueToText& converter,
                                              const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    if (const char* format = attributes.GetAttribute(CAttributeName(prefix, "value_format").c_str()))
    {
        if (DataModel::Objects::IsValidPrecision(format))
            converter.SetPrecision(format);
        else
            LogReaderWarning(
                (std::string(GetElementName()) + ", '" + format + "' : Invalid value format. Using default.").c_str());
    }
    // Unlike the precision, these four settings are written on each call, so reusing a converter
    // replaces what an earlier element gave it. For significant_digits, -1 is passed as the
    // fallback.
    converter.SetValueSuffix(attributes.IsTrue(CAttributeName(prefix, "value_suffix").c_str()));
    converter.SetDropTrailingZeros(attributes.IsTrue(CAttributeName(prefix, "drop_trailing_zeros").c_str()));
    converter.SetSignificantDigits(attributes.GetIntValue(CAttributeName(prefix, "significant_digits").c_str(), -1));
    converter.SetAddSpaceAfterValue(attributes.IsTrue(CAttributeName(prefix, "add_space_after_value").c_str()));
    return true;
}

int CModelAttributeReaders::GetContextImportFlags(const Containers::IConstNamedAttributes& attributes)
{
    int flags = CSkinParser::kContextFileAndFolder;
    // Variables are imported unless the attribute turns them off, definitions and templates only
    // when theirs turns them on. An element with none of the three gets kContextFileAndFolder and
    // kContextVariables.
    if (!attributes.IsFalse("import_variables"))
        flags |= CSkinParser::kContextVariables;
    if (attributes.IsTrue("import_defines"))
        flags |= CSkinParser::kContextDefinitions;
    if (attributes.IsTrue("import_templates"))
        flags |= CSkinParser::kContextTemplates;
    return flags;
}

DataModel::Objects::ParamCombinations::Function CModelAttributeReaders::GetParamMuxFunction(
    const Containers::IConstNamedAttributes& attributes)
{
    return DataModel::Objects::ParamCombinations::FromName(attributes.GetAttribute("mux_function"));
}

// The caller owns the returned operation. Null means that the attribute is absent or holds no
// known operator; nothing is logged here, so a caller that needs one must report it.
Math::TNFunctionsAggregate<Math::IFunction>* CModelAttributeReaders::CreateCurveMuxFunction(
    const Containers::IConstNamedAttributes& attributes)
{
    const char* name = attributes.GetAttribute("mux_function");
    // Accepts exactly one character: "+" passes, while "" and "+-" give null. The order matters,
    // as name[1] may be read only once name[0] is known not to be the terminator.
    if (name == nullptr || name[0] == '\0' || name[1] != '\0')
        return nullptr;
    switch (name[0])
    {
    case '+': return new Math::TFunctionsOperation<&Math::FunctionsLibrary::Sum>;
    case '-': return new Math::TFunctionsOperation<&Math::FunctionsLibrary::Difference>;
    case '/': return new Math::TFunctionsOperation<&Math::FunctionsLibrary::Division>;
    case '*': return new Math::TFunctionsOperation<&Math::FunctionsLibrary::Product>;
    default: return nullptr;
    }
}

// The prefix may be null, the name must not be: "osc_" and "locked" give osc_locked.
std::string CModelAttributeReaders::WithPrefix(const char* prefix, const char* name)
{
    std::string result(prefix != nullptr ? prefix : "");
    result += name;
    return result;
}

bool CModelAttributeReaders::IsQuotedText(const char* text)
{
    if (text == nullptr)
        return false;
    const std::size_t length = std::strlen(text);
    // The minimum of two keeps a lone quote from counting as both the opening and the closing one.
    // Two quotes with nothing between them pass as an empty quoted text.
    return length >= 2 && text[0] == '\'' && text[length - 1] == '\'';
}

// Reads a whole file into a zero-terminated buffer. An empty file succeeds with a null buffer, so
// callers must check the buffer before using it, and must tell failure by the result alone.
bool CModelAttributeReaders::LoadTextFile(const char* path, std::unique_ptr<char[]>& buffer, Core::IMessageLog* log)
{
    buffer.reset();
    if (path == nullptr)
    {
        LogFileError(log, "Failed to open file", path);
        return false;
    }
    // Checked before opening: opening a FIFO would wait for a writer.
    std::error_code error;
    // With the error_code the query does not throw; the returned status alone decides what
    // follows.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
    {
        LogFileError(log, "Failed to open file", path);
        return false;
    }
    if (!std::filesystem::is_regular_file(status))
    {
        LogFileError(log, "Failed to load file", path);
        return false;
    }
    // Binary mode does no newline translation, so the size measured below matches the bytes that
    // fread delivers.
    std::unique_ptr<std::FILE, CFileCloser> file(std::fopen(path, "rb"));
    if (!file)
    {
        LogFileError(log, "Failed to open file", path);
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
    {
        LogFileError(log, "Failed to load file", path);
        return false;
    }
    const long size = std::ftell(file.get());
    // ftell gives -1 on failure. The limit is checked before the size is used to allocate, and a
    // file of exactly kMaxExpandedBytes still passes. The rewind is needed because the position is
    // at the end after measuring.
    if (size < 0 || size > SkinParserLimits::kMaxExpandedBytes || std::fseek(file.get(), 0, SEEK_SET) != 0)
    {
        LogFileError(log, "Failed to load file", path);
        return false;
    }
    if (size == 0)
        return true;
    // One byte more than the file holds, for the terminator: 5 bytes take a buffer of 6, and if
    // only 3 can be read the zero goes to index 3.
    buffer.reset(new char[static_cast<std::size_t>(size) + 1]);
    const std::size_t read = std::fread(buffer.get(), 1, static_cast<std::size_t>(size), file.get());
    // A file that shrank since its size was taken ends where the bytes did.
    buffer[read] = '\0';
    // The size was above zero, so getting no byte at all counts as a failed load, not as an empty
    // file.
    if (read == 0)
    {
        LogFileError(log, "Failed to load file", path);
        return false;
    }
    return true;
}

void CModelAttributeReaders::LogReaderError(const char* text) const
{
    if (m_log != nullptr)
        m_log->LogMessage(Core::IMessageLog::kError, text, 0);
}

void CModelAttributeReaders::LogReaderWarning(const char* text) const
{
    if (m_log != nullptr)
        m_log->LogMessage(Core::IMessageLog::kWarning, text, 0);
}

// Gives an empty string instead of null when there is no parser, because the messages build a
// std::string from it.
const char* CModelAttributeReaders::GetElementName() const
{
    return m_parser != nullptr ? m_parser->GetCurrentElementName() : "";
}

} // namespace Orvex::AppEngine
