/*
 * Moves a model object's value to and from data streams, and writes it to files. Saving asks the
 * object's own file saver first and falls back to an XML document built in memory; the serializer
 * and deserializer classes are thin adapters over the same WriteObjectContent and
 * ReadObjectContent. Reading first checks that the content value exists, then reads through a view
 * that records a failed content read. CObjectLoadScope is separate from these functions: a caller
 * holds one around a load to bracket it with a capture and the alive parameter.
 */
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
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"

#include <cstring>

namespace Orvex::AppEngine::GUIActions
{

namespace
{
constexpr const char* kContextAttributeName = "ApplicativeContext";

// Opens an object value without reading anything from it.
class CPresenceProbe final : public Serialization::IDeSerialize
{
public:
    bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }
};

// Whether the stream holds the value at all, as a plain value or an object.
bool HasValue(const Serialization::IReadDataStream& stream, const char* name)
{
    // ReadString hands over a new array on success, and only its success matters here, so the text
    // is freed at once.
    char* text = nullptr;
    if (stream.ReadString(name, text))
    {
        delete[] text;
        return true;
    }
    // A value stored as an object does not have to answer as a string, so it is looked for a
    // second time with a probe that accepts whatever it is given.
    CPresenceProbe probe;
    return stream.ReadObject(name, probe);
}

// The stream as an incremental one, so that a content value that cannot be
// read leaves the object as it is instead of resetting it to its default (as
// a full stream would); such a failed read is remembered and fails the load.
class CContentReadView final : public Serialization::IReadDataStream
{
public:
    // Keeps a reference only, so the wrapped stream must outlive the view.
    explicit CContentReadView(const Serialization::IReadDataStream& stream) : m_stream(stream) {}

    bool HasFailed() const { return m_failed; }

    bool IsIncremental() const override { return true; }
    bool ReadObject(const char* name, Serialization::IDeSerialize& deserializer) const override
    {
        return Note(name, m_stream.ReadObject(name, deserializer));
    }
    bool ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const override
    {
        return Note(name, m_stream.ReadBytes(name, data, size));
    }
    bool ReadBytes(const char* name, unsigned char*& data, int& size) const override
    {
        return Note(name, m_stream.ReadBytes(name, data, size));
    }
    bool ReadString(const char* name, char*& text) const override { return Note(name, m_stream.ReadString(name, text)); }
    bool ReadDouble(const char* name, double& value) const override
    {
        return Note(name, m_stream.ReadDouble(name, value));
    }
    bool ReadFloat(const char* name, float& value) const override { return Note(name, m_stream.ReadFloat(name, value)); }
    bool ReadInt64(const char* name, std::int64_t& value) const override
    {
        return Note(name, m_stream.ReadInt64(name, value));
    }
    bool ReadInt(const char* name, std::int32_t& value) const override { return Note(name, m_stream.ReadInt(name, value)); }
    bool ReadBool(const char* name, bool& value) const override { return Note(name, m_stream.ReadBool(name, value)); }
    bool ReadBytes(const char* name, void* buffer, std::size_t& size) const override
    {
        return Note(name, m_stream.ReadBytes(name, buffer, size));
    }
    const Containers::IConstNamedAttributes* GetAttributes() const override { return m_stream.GetAttributes(); }

private:
    // Only the content itself counts: its metadata node may be absent.
    bool Note(const char* name, bool read) const
    {
        // The flag is set and never cleared, so a later successful read cannot hide the failure. A
        // failed read of any other name passes through to the caller unrecorded.
        if (!read && name != nullptr && std::strcmp(name, kContentValueName) == 0)
            m_failed = true;
        return read;
    }

    const Serialization::IReadDataStream& m_stream;
    // Mutable because the stream's read methods are const, yet have to record a failure.
    mutable bool m_failed = false;
};
} // namespace

const char* GetObjectDataType(const Runtime::IDynamicObject& object)
{
    return Serialization::TypeInfoOfObject(object);
}

Containers::CNamedAttributes MakeContextAttributes(const char* context)
{
    Containers::CNamedAttributes attributes;
    // A null context and an empty one both give a set without the attribute.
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
    // Missing content is refused before the object is handed to any read, so it stays untouched.
    if (!HasValue(stream, kContentValueName))
        return false;
    // The result needs both the helper's success and a clean view: should the helper return true
    // after a failed content read, HasFailed still turns the load into false.
    const CContentReadView view(stream);
    return Serialization::ReadObjectValue(view, kContentValueName, object,
                                          Serialization::GetDefaultPersistencyPolicy()) &&
           !view.HasFailed();
}

bool SaveObjectToFile(Runtime::IDynamicObject* object, const char* path, const char* applicativeType,
                      const char* saveContext)
{
    if (object == nullptr || path == nullptr || path[0] == '\0')
        return false;
    auto* saver = static_cast<DataModel::IFileSaver*>(object->GetObject(Runtime::GUIDs::Interface::IFileSaver));
    // A saver that fails is not final: control falls through to the XML document, which is then
    // saved to the same path.
    if (saver != nullptr && saver->Save(path))
        return true;

    // Declared before the document, which is given its address, so it is destroyed after it.
    const Containers::CNamedAttributes attributes = MakeContextAttributes(saveContext);
    Serialization::CXmlDataObject document(kExportRootName, Serialization::CXmlBaseDataObject::kAttributeMode);
    // Set before any value is written, so that the context is in place when the object's content
    // is serialised.
    document.SetAttributes(&attributes);
    const char* dataType = GetObjectDataType(*object);
    // The && chain stops at the first failed write, and SaveFile is then not called, so an
    // incomplete document never reaches the path. Null type texts are written as empty ones, so
    // both names are still written.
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

// An alive parameter that already reads 0 is dropped here, which makes nested scopes work: an
// inner scope finds the 0 written by the outer one, leaves the parameter alone, and the outer
// scope alone raises it to 1 at its end.
CObjectLoadScope::CObjectLoadScope(Runtime::IDynamicObject& object, DataModel::ICaptureParam* alive)
    : m_capture(static_cast<Core::ICapture*>(object.GetObject(Runtime::GUIDs::Interface::ICapture))),
      m_alive(alive != nullptr && alive->GetValue() != 0.0 ? alive : nullptr)
{
    // The capture begins before alive drops to 0 and ends after alive is back at 1, so both
    // parameter writes fall inside it.
    if (m_capture != nullptr)
        m_capture->BeginCapture();
    if (m_alive != nullptr)
        WriteParam(m_alive, 0.0);
}

CObjectLoadScope::~CObjectLoadScope()
{
    // Writes 1 rather than the former value: a parameter that read 5 before the load reads 1 after
    // it.
    if (m_alive != nullptr)
        WriteParam(m_alive, 1.0);
    if (m_capture != nullptr)
        m_capture->EndCapture();
}

} // namespace Orvex::AppEngine::GUIActions
