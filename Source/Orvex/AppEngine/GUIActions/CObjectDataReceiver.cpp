/*
 * Moves clipboard data into one model object. SetObject derives the format name and the clipboard
 * type from the object's data type, and both have to match the object before a paste is tried.
 * CanReceive and Receive branch on the applicative type in the same order: text, file list, then
 * object document. A change to one has to be mirrored in the other, or the answer and the paste
 * disagree.
 */
#include "Orvex/AppEngine/GUIActions/CObjectDataReceiver.h"

#include "Orvex/AppEngine/GUIActions/CModelObjectDeserializer.h"
#include "Orvex/AppEngine/GUIActions/CObjectDataProvider.h"
#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"
#include "Orvex/Containers/TConstValueIteratorCArrayAdapter.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/ClipboardFormatHelpers.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Serialization/CObjectClipboard.h"

#include <cstring>

namespace Orvex::AppEngine::GUIActions
{

namespace
{
bool IsType(const Core::CCharString& applicativeType, const char* type)
{
    return std::strcmp(applicativeType.GetString(), type) == 0;
}
} // namespace

CObjectDataReceiver::CObjectDataReceiver(const char* applicativeType, const char* pasteContext)
    : m_applicativeType(applicativeType), m_pasteContext(pasteContext)
{
    // Computes both names for the state without an object, so they are filled in even when no
    // object is ever set.
    SetObject(nullptr);
}

void CObjectDataReceiver::SetObject(Runtime::IDynamicObject* object)
{
    m_object = object;
    const char* dataType = object != nullptr ? GetObjectDataType(*object) : nullptr;
    m_formatName = MakeObjectFormatName(m_applicativeType.GetString(), dataType);
    m_clipboardType = MakeObjectClipboardType(dataType);
}

Containers::IConstValueIterator<const char*>* CObjectDataReceiver::CreateTypesIterator()
{
    return new Containers::TConstValueIteratorCArrayAdapter<>(&m_formatName, 1);
}

const char* CObjectDataReceiver::GetContextFilter() const
{
    // An empty applicative type becomes null, which lifts the restriction; an empty string would
    // be passed on as a filter text instead.
    return m_applicativeType.IsEmpty() ? nullptr : m_applicativeType.GetString();
}

bool CObjectDataReceiver::CanReceive(System::IClipboard* source)
{
    if (source == nullptr)
        return false;
    if (IsType(m_applicativeType, kSystemTextType))
        return GUI::HasUnicodeTextData(*source);
    if (IsType(m_applicativeType, kSystemFilePathType))
        return GUI::HasFileListData(*source);
    // The object itself is not consulted here, only the type name computed from it, whereas
    // Receive refuses outright without an object.
    Serialization::CObjectClipboard clipboard(source);
    return clipboard.HasData(m_clipboardType.GetString(), GetContextFilter());
}

bool CObjectDataReceiver::Receive(System::IClipboard* source)
{
    if (m_object == nullptr || source == nullptr)
        return false;
    // Constructed before any branch reads and destroyed after that branch has returned, so it
    // spans every change made to the object.
    const CObjectLoadScope scope(*m_object, m_alive);
    if (IsType(m_applicativeType, kSystemTextType))
        return ReceiveText(*source);
    if (IsType(m_applicativeType, kSystemFilePathType))
        return ReceiveFilePath(*source);
    return ReceiveObject(*source);
}

bool CObjectDataReceiver::ReceiveText(System::IClipboard& source)
{
    Core::CCharString text;
    if (!GUI::ReadUnicodeTextData(source, text))
        return false;
    // A string takes any text as it is. Only an object that is not a string is tried as a
    // parameter, whose conversion can still refuse the text.
    if (auto* string = AsModelInterface<DataModel::ICaptureString>(*m_object))
    {
        string->SetValue(text.GetString());
        return true;
    }
    auto* param = AsModelInterface<DataModel::ICaptureParam>(*m_object);
    return param != nullptr && param->SetValueFromString(text.GetString());
}

bool CObjectDataReceiver::ReceiveFilePath(System::IClipboard& source)
{
    auto* string = AsModelInterface<DataModel::ICaptureString>(*m_object);
    Core::CCharString path;
    if (string == nullptr || !GUI::ReadFileListData(source, path))
        return false;
    string->SetValue(path.GetString());
    return true;
}

bool CObjectDataReceiver::ReceiveObject(System::IClipboard& source)
{
    // Declared before the clipboard, which is given its address, so it is still alive during Paste
    // and is destroyed after the clipboard.
    const Containers::CNamedAttributes attributes = MakeContextAttributes(m_pasteContext.GetString());
    Serialization::CObjectClipboard clipboard(&source);
    clipboard.SetAttributes(&attributes);
    CModelObjectDeserializer deserializer(*m_object);
    return clipboard.Paste(&deserializer, m_clipboardType.GetString(), GetContextFilter());
}

} // namespace Orvex::AppEngine::GUIActions
