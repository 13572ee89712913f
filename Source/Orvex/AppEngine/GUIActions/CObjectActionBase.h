#pragma once

#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::AppEngine::GUIActions
{

inline constexpr const char* kObjectKind = "object";
// The skin's parameter that reads 0 while an object is being loaded.
inline constexpr const char* kAliveParamId = "alive";

// What the object actions share: the model object named by `object_id`,
// the applicative type and the context text handed to the object's
// serialisers. GUI thread only.
class CObjectActionBase : public CGUIActionBase
{
public:
    Runtime::IDynamicObject* GetObject() const { return m_object; }

protected:
    CObjectActionBase(const Containers::IConstNamedAttributes& attributes, const char* contextAttribute);

    // Looks the object up by id (any kind of object); a missing one is
    // reported unless silent. False when it was not found.
    bool ConnectObject(IAppModelConnect& model, bool silent);
    // The skin's "alive" parameter, or null (reported).
    DataModel::ICaptureParam* ResolveAlive(IAppModelConnect& model) const;
    void ForgetObject() { m_object = nullptr; }

    const Core::CCharString& GetObjectId() const { return m_objectId; }
    const Core::CCharString& GetApplicativeType() const { return m_applicativeType; }
    const Core::CCharString& GetContext() const { return m_context; }

private:
    Core::CCharString m_objectId;
    Core::CCharString m_applicativeType;
    Core::CCharString m_context;
    Runtime::IDynamicObject* m_object = nullptr;
};

// A modal error box with one OK button over no window: how the load and
// paste actions report a failure to the user.
void ShowErrorBox(const char* title, const char* text);

} // namespace Orvex::AppEngine::GUIActions
