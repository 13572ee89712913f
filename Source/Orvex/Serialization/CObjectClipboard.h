#pragma once

#include "Orvex/Serialization/IObjectClipboard.h"

#include <memory>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Core
{
class CCharString;
}

namespace Orvex::System
{
class IClipboard;
}

namespace Orvex::Serialization
{

class CXmlDataObject;

// The object clipboard over any IClipboard (the system clipboard, or the data
// object of a drag and drop). An object is stored under
// "_TollanAudio_-[" + context + "]-" + type as the UTF-8 text of an XML
// document, NUL included:
//   <ClipboardData DataType="class GUID"><Data .../></ClipboardData>
// "DataType" is written by Copy only; "Data" holds the object's own values.
//
// A format name matches an interface GUID I and a context C when it starts
// with the prefix, its context part (up to the first "]-") equals C, and its
// type part equals I or names a class that the object factory has registered
// for I. A null C or I matches anything.
//
// Content read back is bounded by the clipboard block's size; a text that is
// not well-formed XML, or lacks the value asked for, gives false or null and
// changes nothing. Used by one thread at a time, like its clipboard.
class CObjectClipboard : public virtual IObjectClipboard
{
public:
    // The clipboard is not owned and must outlive the object; null makes
    // every operation fail.
    explicit CObjectClipboard(System::IClipboard* clipboard);
    ~CObjectClipboard() override;

    CObjectClipboard(const CObjectClipboard&) = delete;
    CObjectClipboard& operator=(const CObjectClipboard&) = delete;

    // Context attributes attached to every XML document written or read (the
    // object's serialisation sees them through its stream). Not owned; null
    // removes them.
    void SetAttributes(const Containers::IConstNamedAttributes* attributes);

    bool Clear() override;
    bool CopyAs(const ISerialize* object, const char* typeName, const char* context) override;
    bool Copy(const ITypeSerializable* object, const char* typeName, const char* context) override;
    bool HasData(const char* interfaceGUID, const char* context) override;
    bool CanPaste(const char* interfaceGUID, const char* context) override;
    bool Paste(IDeSerialize* object, const char* interfaceGUID, const char* context) override;
    void* CreateObject(const char* interfaceGUID, const char* context) override;

private:
    // Writes "DataType" only when writeClassGUID is set.
    bool Store(const ISerialize& object, bool writeClassGUID, const char* classGUID, const char* typeName,
               const char* context);
    // The format's document, or null when it is absent, empty or not XML.
    std::unique_ptr<CXmlDataObject> Read(const char* formatName) const;
    // The document of the first format that matches I and C, read while the
    // clipboard is still open; null when none matches or it cannot be read.
    std::unique_ptr<CXmlDataObject> ReadFirstMatch(const char* interfaceGUID, const char* context) const;

    System::IClipboard* m_clipboard;
    const Containers::IConstNamedAttributes* m_attributes;
};

// The clipboard format name of an object of that type copied in that context;
// a null type or context counts as "".
void MakeFormatName(const char* type, const char* context, Core::CCharString& name);

} // namespace Orvex::Serialization
