#pragma once

#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IDisconnect.h"

namespace Orvex::AppEngine::GUIActions
{

// Loads one model object from a file written by SaveObjectToFile, or through
// the object's own file loader. The object and the "alive" parameter are not
// owned; Disconnect forgets both. GUI thread.
class CObjectFileLoader : public virtual Core::IDisconnect
{
public:
    CObjectFileLoader() = default;
    CObjectFileLoader(const char* applicativeType, const char* loadContext);

    void SetApplicativeType(const char* type) { m_applicativeType = type; }
    void SetLoadContext(const char* context) { m_loadContext = context; }
    void SetObject(Runtime::IDynamicObject* object) { m_object = object; }
    void SetAliveParam(DataModel::ICaptureParam* alive) { m_alive = alive; }
    Runtime::IDynamicObject* GetObject() const { return m_object; }

    // True when the object read the file. A file that is not XML, names
    // another applicative type (when this loader has one) or another data
    // type than the object's is refused before anything is read into the
    // object.
    bool LoadFile(const char* path);

    void Disconnect() override;

private:
    Core::CCharString m_applicativeType;
    Core::CCharString m_loadContext;
    Runtime::IDynamicObject* m_object = nullptr;
    DataModel::ICaptureParam* m_alive = nullptr;
};

} // namespace Orvex::AppEngine::GUIActions
