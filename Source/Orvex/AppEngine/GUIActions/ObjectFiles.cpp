#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"

#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"
#include "Orvex/AppEngine/GUIActions/CModelObjectDeserializer.h"
#include "Orvex/AppEngine/GUIActions/CModelObjectSerializer.h"

#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/IFileSaver.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CXmlDataObject.h"

namespace Orvex::AppEngine::GUIActions
{

namespace
{
constexpr const char* kContextAttributeName = "ApplicativeContext";

} // namespace

const char* GetObjectDataType(const Runtime::IDynamicObject& object)
{
    return Serialization::TypeInfoOfObject(object);
}

Containers::CNamedAttributes MakeContextAttributes(const char* context)
{
    Containers::CNamedAttributes attributes;
    if (context != nullptr && context[0] != '\0')
        attributes.SetAttribute(kContextAttributeName, context);
    return attributes;
}

bool WriteObjectContent(Serialization::IWriteDataStream& stream, const Runtime::IDynamicObject& object)
{
    return Serialization::WriteObjectValue(stream, kContentValueName, object,
                                           Serialization::GetDefaultPersistencyPolicy());
}

bool ReadObjectContent(const Serialization::IReadDataStream& stream, Runtime::IDynamicObject& object)
{
    return Serialization::ReadObjectValue(stream, kContentValueName, object,
                                          Serialization::GetDefaultPersistencyPolicy());
}

bool SaveObjectToFile(Runtime::IDynamicObject* object, const char* path, const char* applicativeType,
                      const char* saveContext)
{
    if (object == nullptr || path == nullptr || path[0] == '\0')
        return false;
    auto* saver = static_cast<DataModel::IFileSaver*>(object->GetObject(Runtime::GUIDs::Interface::IFileSaver));
    if (saver != nullptr && saver->Save(path))
        return true;

    const Containers::CNamedAttributes attributes = MakeContextAttributes(saveContext);
    Serialization::CXmlDataObject document(kExportRootName, Serialization::CXmlBaseDataObject::kAttributeMode);
    document.SetAttributes(&attributes);
    const char* dataType = GetObjectDataType(*object);
    const bool written =
        document.WriteString(kApplicativeTypeName, applicativeType != nullptr ? applicativeType : "") &&
        document.WriteString(kDataTypeName, dataType != nullptr ? dataType : "") &&
        WriteObjectContent(document, *object);
    return written && document.SaveFile(path);
}

bool CModelObjectSerializer::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return WriteObjectContent(stream, m_object);
}

bool CModelObjectDeserializer::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    return ReadObjectContent(stream, m_object);
}

CObjectLoadScope::CObjectLoadScope(Runtime::IDynamicObject& object, DataModel::ICaptureParam* alive)
    : m_capture(static_cast<Core::ICapture*>(object.GetObject(Runtime::GUIDs::Interface::ICapture))),
      m_alive(alive != nullptr && alive->GetValue() != 0.0 ? alive : nullptr)
{
    if (m_capture != nullptr)
        m_capture->BeginCapture();
    if (m_alive != nullptr)
        WriteParam(m_alive, 0.0);
}

CObjectLoadScope::~CObjectLoadScope()
{
    if (m_alive != nullptr)
        WriteParam(m_alive, 1.0);
    if (m_capture != nullptr)
        m_capture->EndCapture();
}

} // namespace Orvex::AppEngine::GUIActions
