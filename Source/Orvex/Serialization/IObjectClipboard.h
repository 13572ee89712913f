#pragma once

namespace Orvex::Serialization
{

class IDeSerialize;
class ISerialize;
class ITypeSerializable;

// Copies framework objects to a clipboard and pastes them back. An object is
// stored as XML under a format name that carries a context (where it was
// copied: "PluginParamsMap", a preset, ...) and a type (an interface or class
// GUID text), so that a paste target can ask whether it can take what is
// there. A null context or interface GUID matches any.
class IObjectClipboard
{
public:
    virtual bool Clear() = 0;
    // Stores the object's serialisation under the type name. The copies add
    // to the clipboard: call Clear first to replace its content.
    virtual bool CopyAs(const ISerialize* object, const char* typeName, const char* context) = 0;
    // Also records the object's class GUID, so that a paste can create the
    // object again; without type name the class GUID is the type.
    virtual bool Copy(const ITypeSerializable* object, const char* typeName, const char* context) = 0;
    // An object stored for the context whose type is the interface or a class
    // registered for it.
    virtual bool HasData(const char* interfaceGUID, const char* context) = 0;
    // An object whose class is registered for the interface.
    virtual bool CanPaste(const char* interfaceGUID, const char* context) = 0;
    // Reads the first matching object into `object`.
    virtual bool Paste(IDeSerialize* object, const char* interfaceGUID, const char* context) = 0;
    // A new, empty object of the recorded class as the interface (the caller
    // owns it; Paste fills it), or null.
    virtual void* CreateObject(const char* interfaceGUID, const char* context) = 0;
    virtual ~IObjectClipboard() = default;
};

} // namespace Orvex::Serialization
