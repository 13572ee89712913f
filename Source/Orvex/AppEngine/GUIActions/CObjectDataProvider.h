#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/GUI/IClipboardDataProvider.h"

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::AppEngine::GUIActions
{

// Writes one model object into a clipboard under the one format its
// applicative type chooses: "system::text" the system's text (a string's
// value, a parameter's converter text), "system::filepath" a one-file list
// (a string's value), any other type an object clipboard document under
// "_TollanAudio_-[type]-" + the object GUID + the object's data type. The
// object is not owned; Disconnect forgets it. GUI thread.
class CObjectDataProvider : public virtual GUI::IClipboardDataProvider, public virtual Core::IDisconnect
{
public:
    CObjectDataProvider(const char* applicativeType, const char* copyContext);

    // Stores the object and computes the format name from its data type.
    void SetObject(Runtime::IDynamicObject* object);
    Runtime::IDynamicObject* GetObject() const { return m_object; }
    const char* GetFormatName() const { return m_formatName.GetString(); }

    // Over the one format name.
    Containers::IConstValueIterator<const char*>* CreateTypesIterator() override;
    // Adds the object's data to the target when the type is null or the
    // format name; false without object, for another type, or when the
    // object cannot be written in that form.
    bool WriteData(System::IClipboard* target, const char* type) override;

    void Disconnect() override { m_object = nullptr; }

private:
    Core::CCharString m_applicativeType;
    Core::CCharString m_copyContext;
    Core::CCharString m_formatName;
    Runtime::IDynamicObject* m_object = nullptr;
};

// The clipboard format of an object of that data type (null reads as none)
// moved with that applicative type.
Core::CCharString MakeObjectFormatName(const char* applicativeType, const char* dataType);
// The type part of that format name for an object clipboard.
Core::CCharString MakeObjectClipboardType(const char* dataType);

} // namespace Orvex::AppEngine::GUIActions
