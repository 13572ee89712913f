#pragma once

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::Core
{
class ICapture;
}

namespace Orvex::DataModel
{
template <typename T, typename IInfo>
class TICaptureObject;
namespace Objects
{
class IConstParamInfo;
}
using ICaptureParam = TICaptureObject<double, Objects::IConstParamInfo>;
} // namespace Orvex::DataModel

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

// The object files and clipboard blocks of the skin's object actions: a model
// object's value stored as the value "content" (with its metadata) of an XML
// document in attribute mode, under a root "Export" for files and beside the
// texts `applicative_type` and `data_type`. GUI thread.
namespace Orvex::AppEngine::GUIActions
{

inline constexpr const char* kContentValueName = "content";
inline constexpr const char* kApplicativeTypeName = "applicative_type";
inline constexpr const char* kDataTypeName = "data_type";
inline constexpr const char* kExportRootName = "Export";
// The type part of an object clipboard format starts with this GUID, then
// the object's data type.
inline constexpr const char* kObjectClipboardTypePrefix = "{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}";
// Applicative types that put the object on the clipboard as plain text or as
// a one-file list instead of an object document.
inline constexpr const char* kSystemTextType = "system::text";
inline constexpr const char* kSystemFilePathType = "system::filepath";

// The object's interface TItf, or null.
template <typename TItf>
TItf* AsModelInterface(Runtime::IDynamicObject& object)
{
    return static_cast<TItf*>(object.GetObject(Runtime::TTypeTraits<TItf>::GetGUID()));
}

// The GUID text of the first read-only model interface the object answers
// (parameter, string, curve, surface, custom property, group), or null.
const char* GetObjectDataType(const Runtime::IDynamicObject& object);

// The stream attributes that tell the object's serialisers why they run:
// "ApplicativeContext" set to the context when it is not empty, else none.
Containers::CNamedAttributes MakeContextAttributes(const char* context);

// The object's value as "content" with its metadata, through the default
// persistency policy.
bool WriteObjectContent(Serialization::IWriteDataStream& stream, const Runtime::IDynamicObject& object);
bool ReadObjectContent(const Serialization::IReadDataStream& stream, Runtime::IDynamicObject& object);

// Saves the object to the file: through its own file saver when it has one
// that succeeds, else as an "Export" document written only when every value
// of it was written. True when the file was written.
bool SaveObjectToFile(Runtime::IDynamicObject* object, const char* path, const char* applicativeType,
                      const char* saveContext);

// Around a read into a model object: the object's capture begins now and ends
// with the scope, and a connected "alive" parameter that is not 0 reads 0
// meanwhile and 1 afterwards, so the skin can tell a load from an edit.
class CObjectLoadScope
{
public:
    CObjectLoadScope(Runtime::IDynamicObject& object, DataModel::ICaptureParam* alive);
    ~CObjectLoadScope();

    CObjectLoadScope(const CObjectLoadScope&) = delete;
    CObjectLoadScope& operator=(const CObjectLoadScope&) = delete;

private:
    Core::ICapture* m_capture;
    DataModel::ICaptureParam* m_alive;
};

} // namespace Orvex::AppEngine::GUIActions
