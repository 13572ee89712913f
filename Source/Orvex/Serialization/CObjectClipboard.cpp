/*
 * Stores objects on a clipboard as XML text and finds them again through the format name, which
 * carries a context and a type. Copying goes through Store, which builds the document, prints it
 * and hands the text to the clipboard as its last step. Queries and reads walk the formats with
 * FindObjectFormat and differ in what they do at a match: HasData looks at the name alone,
 * CanPaste may also read the recorded class, and Paste and CreateObject read the document of the
 * first match. Nothing is cached between calls.
 */
#include "Orvex/Serialization/CObjectClipboard.h"

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IConstBuffer.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/ITypeSerializable.h"
#include "Orvex/System/IClipboard.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace Orvex::Serialization
{
namespace
{

constexpr std::string_view kFormatPrefix = "_TollanAudio_-[";
constexpr std::string_view kContextEnd = "]-";
constexpr const char* kRootName = "ClipboardData";
constexpr const char* kReadRootName = "Root";
constexpr const char* kDataTypeValue = "DataType";
constexpr const char* kDataValue = "Data";

using FormatsIterator = Containers::IConstValueIterator<const char*>;

// The two parts of an object format name. The type part runs to the end of
// the name, so its data is NUL-terminated.
struct FormatParts
{
    // Both views point into the text given to SplitFormatName and own nothing, so they must not be
    // used after that text is gone.
    std::string_view context;
    std::string_view type;
};

bool SplitFormatName(const char* name, FormatParts& parts)
{
    if (name == nullptr)
    {
        return false;
    }
    const std::string_view text(name);
    // compare clamps the length to the text, so a name shorter than the prefix compares unequal
    // instead of being read past its end.
    if (text.compare(0, kFormatPrefix.size(), kFormatPrefix) != 0)
    {
        return false;
    }
    const std::size_t end = text.find(kContextEnd, kFormatPrefix.size());
    if (end == std::string_view::npos)
    {
        return false;
    }
    // For "_TollanAudio_-[Mix]-T1" the prefix takes 15 characters and end is 18, so the context is
    // the 3 characters "Mix" and the type starts at 20: "T1".
    parts.context = text.substr(kFormatPrefix.size(), end - kFormatPrefix.size());
    parts.type = text.substr(end + kContextEnd.size());
    return true;
}

bool MatchesContext(const FormatParts& parts, const char* context)
{
    return context == nullptr || parts.context == std::string_view(context);
}

bool IsRegisteredFor(const char* classGUID, const char* interfaceGUID)
{
    return Runtime::IsClassRegistered(classGUID, interfaceGUID);
}

bool MatchesType(const FormatParts& parts, const char* interfaceGUID)
{
    // The plain comparison comes first, so the factory is asked only when the texts differ.
    // Passing data() as C text works because the type part reaches the NUL of the format name.
    return interfaceGUID == nullptr || parts.type == std::string_view(interfaceGUID) ||
           IsRegisteredFor(parts.type.data(), interfaceGUID);
}

// Calls visit(parts, formatName) for each object format of the context until
// it returns true; true when one did. Reading a format's data belongs inside
// visit: the formats iterator keeps the clipboard open for the walk.
template <typename TVisit>
bool FindObjectFormat(System::IClipboard* clipboard, const char* context, TVisit visit)
{
    if (clipboard == nullptr)
    {
        return false;
    }
    const std::unique_ptr<FormatsIterator> formats(clipboard->GetFormats());
    if (formats == nullptr)
    {
        return false;
    }
    for (formats->First(); !formats->IsDone(); formats->Next())
    {
        FormatParts parts;
        const char* formatName = formats->GetValue();
        // The order matters: parts is filled only when the split succeeds, and visit then sees
        // only formats of the requested context.
        if (SplitFormatName(formatName, parts) && MatchesContext(parts, context) && visit(parts, formatName))
        {
            return true;
        }
    }
    return false;
}

// The "DataType" text of a document, or "" when it has none.
Core::CCharString ReadDataType(const CXmlDataObject& document)
{
    char* text = nullptr;
    if (!document.ReadString(kDataTypeValue, text))
    {
        return Core::CCharString();
    }
    return Core::CCharString(text, true);
}

} // namespace

void MakeFormatName(const char* type, const char* context, Core::CCharString& name)
{
    // data() serves as C text here because both constants view whole string literals, each
    // followed by its NUL.
    name.Assign(kFormatPrefix.data());
    name.Append(context != nullptr ? context : "");
    name.Append(kContextEnd.data());
    name.Append(type != nullptr ? type : "");
}

CObjectClipboard::CObjectClipboard(System::IClipboard* clipboard) : m_clipboard(clipboard), m_attributes(nullptr) {}

CObjectClipboard::~CObjectClipboard() = default;

void CObjectClipboard::SetAttributes(const Containers::IConstNamedAttributes* attributes)
{
    m_attributes = attributes;
}

bool CObjectClipboard::Clear()
{
    return m_clipboard != nullptr && m_clipboard->Clear();
}

bool CObjectClipboard::CopyAs(const ISerialize* object, const char* typeName, const char* context)
{
    // No class is recorded, so the content can be pasted into an existing object, but CreateObject
    // finds no class to build from it.
    return object != nullptr && Store(*object, false, nullptr, typeName, context);
}

bool CObjectClipboard::Copy(const ITypeSerializable* object, const char* typeName, const char* context)
{
    if (object == nullptr)
    {
        return false;
    }
    const char* classGUID = object->GetClassGUID();
    // Without a type name the class GUID becomes the type part, which lets a later lookup by
    // interface match through the factory's registrations.
    return Store(*object, true, classGUID, typeName != nullptr ? typeName : classGUID, context);
}

bool CObjectClipboard::HasData(const char* interfaceGUID, const char* context)
{
    return FindObjectFormat(m_clipboard, context,
                            [&](const FormatParts& parts, const char*) { return MatchesType(parts, interfaceGUID); });
}

bool CObjectClipboard::CanPaste(const char* interfaceGUID, const char* context)
{
    if (interfaceGUID == nullptr)
    {
        return false;
    }
    // The result is kept apart from the visitor's return value, which only ends the walk. A format
    // stored under the interface itself ends it even when its document is unreadable or its class
    // is not registered, so later formats are not tried.
    bool canPaste = false;
    FindObjectFormat(m_clipboard, context, [&](const FormatParts& parts, const char* formatName) {
        if (IsRegisteredFor(parts.type.data(), interfaceGUID))
        {
            canPaste = true;
            return true;
        }
        if (parts.type != std::string_view(interfaceGUID))
        {
            return false;
        }
        // Stored under the interface itself: only the recorded class can tell.
        const std::unique_ptr<CXmlDataObject> document = Read(formatName);
        canPaste = document != nullptr && IsRegisteredFor(ReadDataType(*document).GetString(), interfaceGUID);
        return true;
    });
    return canPaste;
}

bool CObjectClipboard::Paste(IDeSerialize* object, const char* interfaceGUID, const char* context)
{
    if (object == nullptr)
    {
        return false;
    }
    const std::unique_ptr<CXmlDataObject> document = ReadFirstMatch(interfaceGUID, context);
    return document != nullptr && document->ReadObject(kDataValue, *object);
}

void* CObjectClipboard::CreateObject(const char* interfaceGUID, const char* context)
{
    if (interfaceGUID == nullptr)
    {
        return nullptr;
    }
    const std::unique_ptr<CXmlDataObject> document = ReadFirstMatch(interfaceGUID, context);
    if (document == nullptr)
    {
        return nullptr;
    }
    const Core::CCharString classGUID = ReadDataType(*document);
    // Only the class is taken from the document; the new object does not receive the values under
    // "Data" here, which takes a separate Paste.
    return classGUID.IsEmpty() ? nullptr : Runtime::CreateObject(classGUID.GetString(), interfaceGUID);
}

bool CObjectClipboard::Store(const ISerialize& object, bool writeClassGUID, const char* classGUID, const char* typeName,
                             const char* context)
{
    if (m_clipboard == nullptr)
    {
        return false;
    }
    Core::CCharString formatName;
    MakeFormatName(typeName, context, formatName);

    CXmlDataObject document(kRootName, CXmlBaseDataObject::kAttributeMode);
    document.SetAttributes(m_attributes);
    if (writeClassGUID && !document.WriteString(kDataTypeValue, classGUID != nullptr ? classGUID : ""))
    {
        return false;
    }
    if (!document.WriteObject(kDataValue, object))
    {
        return false;
    }
    char* printed = nullptr;
    if (!document.ToText(printed))
    {
        return false;
    }
    const Core::CCharString text(printed, true);
    const std::int32_t length = text.GetLength();
    // The NUL is stored too, and the size must stay an int32.
    if (length <= 0 || length == std::numeric_limits<std::int32_t>::max())
    {
        return false;
    }
    // The clipboard is touched only now, so a failure in any earlier step leaves its content as it
    // was. A text of 10 bytes is passed with size 11.
    return m_clipboard->SetData(text.GetString(), length + 1, formatName.GetString());
}

std::unique_ptr<CXmlDataObject> CObjectClipboard::Read(const char* formatName) const
{
    // m_clipboard is not checked here: callers must come through FindObjectFormat, which never
    // calls its visitor without a clipboard. The returned buffer is owned and released on every
    // path out.
    const std::unique_ptr<Core::IConstBuffer> buffer(m_clipboard->GetData(formatName));
    if (buffer == nullptr)
    {
        return nullptr;
    }
    const auto* text = static_cast<const char*>(buffer->GetData());
    const std::size_t size = buffer->GetSize();
    if (text == nullptr || size == 0)
    {
        return nullptr;
    }
    // The text ends at its NUL or, when another program left none, at the
    // block's end: never past it.
    const void* nul = std::memchr(text, '\0', size);
    // A block of 8 bytes holding "<a/>", a NUL and 3 more bytes gives length 4; without a NUL the
    // length is all 8.
    const std::size_t length = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
    if (length == 0)
    {
        return nullptr;
    }
    auto document = std::make_unique<CXmlDataObject>(kReadRootName, CXmlBaseDataObject::kAttributeMode);
    document->SetAttributes(m_attributes);
    if (!document->Parse(text, length))
    {
        return nullptr;
    }
    return document;
}

std::unique_ptr<CXmlDataObject> CObjectClipboard::ReadFirstMatch(const char* interfaceGUID, const char* context) const
{
    std::unique_ptr<CXmlDataObject> document;
    FindObjectFormat(m_clipboard, context, [&](const FormatParts& parts, const char* formatName) {
        if (!MatchesType(parts, interfaceGUID))
        {
            return false;
        }
        // The walk stops at the first match even when Read returns null, so an unreadable document
        // is not replaced by a later matching one.
        document = Read(formatName);
        return true;
    });
    return document;
}

} // namespace Orvex::Serialization
