/*
 * Fills one model object from a file by one of two routes. The object's own file loader is tried
 * first; if there is none or it fails, the file is read as an XML document. The types recorded in
 * that document are compared with the expected ones before its content reaches the object.
 */
#include "Orvex/AppEngine/GUIActions/CObjectFileLoader.h"

#include "Orvex/DataModel/IFileLoader.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <cstring>

namespace Orvex::AppEngine::GUIActions
{

namespace
{
// A text value of the document that is present must equal the expected text;
// an absent one, or no expectation, passes.
bool MatchesWhenPresent(const Serialization::CXmlDataObject& document, const char* name, const char* expected)
{
    // A loader with an empty applicative type therefore accepts a document naming any type, and a
    // null data type skips that comparison too.
    if (expected == nullptr || expected[0] == '\0' || !document.HasValue(name))
        return true;
    char* text = nullptr;
    if (!document.ReadString(name, text))
        return false;
    const Core::CCharString owned(text, true);
    return std::strcmp(owned.GetString(), expected) == 0;
}
} // namespace

CObjectFileLoader::CObjectFileLoader(const char* applicativeType, const char* loadContext)
    : m_applicativeType(applicativeType), m_loadContext(loadContext)
{
}

bool CObjectFileLoader::LoadFile(const char* path)
{
    if (m_object == nullptr)
        return false;
    // Opened ahead of both routes, so it covers the object's own loader as well as the XML
    // reading.
    const CObjectLoadScope scope(*m_object, m_alive);

    // The lookup returns an untyped pointer; the cast is valid only because the requested id
    // belongs to the same interface.
    auto* loader = static_cast<DataModel::IFileLoader*>(m_object->GetObject(Runtime::GUIDs::Interface::IFileLoader));
    if (loader != nullptr && path != nullptr && loader->Load(path))
        return true;

    const Containers::CNamedAttributes attributes = MakeContextAttributes(m_loadContext.GetString());
    Serialization::CXmlDataObject document(kExportRootName, Serialization::CXmlBaseDataObject::kAttributeMode);
    if (path == nullptr || !document.LoadFile(path))
        return false;
    document.SetAttributes(&attributes);
    if (!MatchesWhenPresent(document, kApplicativeTypeName, m_applicativeType.GetString()) ||
        !MatchesWhenPresent(document, kDataTypeName, GetObjectDataType(*m_object)))
        return false;
    return ReadObjectContent(document, *m_object);
}

void CObjectFileLoader::Disconnect()
{
    m_object = nullptr;
    m_alive = nullptr;
}

} // namespace Orvex::AppEngine::GUIActions
