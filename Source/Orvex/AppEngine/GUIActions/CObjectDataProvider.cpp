/*
 * Offers one model object to the clipboard under a single format. The applicative type decides the
 * form: plain text, a file list, or the serialised object. SetObject works out the format name,
 * CreateTypesIterator announces it, and WriteData writes the data when that name is asked for.
 */
#include "Orvex/AppEngine/GUIActions/CObjectDataProvider.h"

#include "Orvex/AppEngine/GUIActions/CModelObjectSerializer.h"
#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"
#include "Orvex/Containers/TConstValueIteratorCArrayAdapter.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/ClipboardFormatHelpers.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Serialization/CObjectClipboard.h"
#include "Orvex/System/ClipboardFormats.h"
#include "Orvex/System/IClipboard.h"

#include <cstring>

namespace Orvex::AppEngine::GUIActions
{

namespace
{
// A string object gives its own text. Otherwise the object must be a parameter, whose value is
// turned into display text by its own converter; an object that is neither fails.
bool WriteText(System::IClipboard& target, Runtime::IDynamicObject& object)
{
    if (const auto* string = AsModelInterface<DataModel::IConstCaptureString>(object))
        return GUI::WriteUnicodeTextData(target, string->GetValue() != nullptr ? string->GetValue() : "");
    const auto* param = AsModelInterface<DataModel::IConstCaptureParam>(object);
    if (param == nullptr)
        return false;
    char* text = nullptr;
    param->GetInfo().GetValueToText().ValueToText(param->GetValue(), &text);
    // Takes over the text that ValueToText allocated, so it is released after the write.
    const Core::CCharString owned(text, true);
    return GUI::WriteUnicodeTextData(target, owned.GetString());
}

// Only a string object can name a file, so a parameter fails here even though WriteText accepts
// it.
bool WriteFilePath(System::IClipboard& target, Runtime::IDynamicObject& object)
{
    const auto* string = AsModelInterface<DataModel::IConstCaptureString>(object);
    return string != nullptr && GUI::WriteFileListData(target, string->GetValue());
}
} // namespace

Core::CCharString MakeObjectClipboardType(const char* dataType)
{
    Core::CCharString type(kObjectClipboardTypePrefix);
    type.Append(dataType != nullptr ? dataType : "");
    return type;
}

Core::CCharString MakeObjectFormatName(const char* applicativeType, const char* dataType)
{
    // The two system types return the platform's format names and ignore the data type. WriteData
    // tests for the same two types, and both places must agree or the announced format would not
    // match the data written.
    const char* type = applicativeType != nullptr ? applicativeType : "";
    if (std::strcmp(type, kSystemTextType) == 0)
        return Core::CCharString(System::kClipboardUnicodeTextName);
    if (std::strcmp(type, kSystemFilePathType) == 0)
        return Core::CCharString(System::kClipboardFileListName);
    Core::CCharString name;
    Serialization::MakeFormatName(MakeObjectClipboardType(dataType).GetString(), type, name);
    return name;
}

CObjectDataProvider::CObjectDataProvider(const char* applicativeType, const char* copyContext)
    : m_applicativeType(applicativeType), m_copyContext(copyContext)
{
    // Gives m_formatName a value before an object is set. With no object the data type is null,
    // which adds nothing after the prefix.
    SetObject(nullptr);
}

void CObjectDataProvider::SetObject(Runtime::IDynamicObject* object)
{
    m_object = object;
    // The name depends on the object's data type unless a system type is used, so it is rebuilt
    // with each new object.
    m_formatName = MakeObjectFormatName(m_applicativeType.GetString(),
                                        object != nullptr ? GetObjectDataType(*object) : nullptr);
}

Containers::IConstValueIterator<const char*>* CObjectDataProvider::CreateTypesIterator()
{
    // The adapter sees the single member as an array of length 1.
    return new Containers::TConstValueIteratorCArrayAdapter<>(&m_formatName, 1);
}

bool CObjectDataProvider::WriteData(System::IClipboard* target, const char* type)
{
    if (m_object == nullptr || target == nullptr)
        return false;
    // A null type means the caller takes whatever is offered; a type other than the announced name
    // is refused before anything is written.
    if (type != nullptr && std::strcmp(type, m_formatName.GetString()) != 0)
        return false;
    if (std::strcmp(m_applicativeType.GetString(), kSystemTextType) == 0)
        return WriteText(*target, *m_object);
    if (std::strcmp(m_applicativeType.GetString(), kSystemFilePathType) == 0)
        return WriteFilePath(*target, *m_object);

    // The clipboard object is given a pointer to these attributes, so they are declared first and
    // outlive it.
    const Containers::CNamedAttributes attributes = MakeContextAttributes(m_copyContext.GetString());
    Serialization::CObjectClipboard clipboard(target);
    clipboard.SetAttributes(&attributes);
    const CModelObjectSerializer serializer(*m_object);
    return clipboard.CopyAs(&serializer, MakeObjectClipboardType(GetObjectDataType(*m_object)).GetString(),
                            m_applicativeType.GetString());
}

} // namespace Orvex::AppEngine::GUIActions
