#pragma once

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"

namespace Orvex::AppEngine
{

class IModelBuildContext;

// The model as an action sees it while it is linked: objects come from the
// model factory's look-up.
// The interface is a virtual base: the skin widgets' connect objects add
// their own interface over the same one.
class CLinkAppModel : public virtual IAppModelConnect
{
public:
    explicit CLinkAppModel(IModelBuildContext& context) : m_context(context) {}

    Runtime::IDynamicObject* GetObject(const char* id) override;
    System::IThreadInvoker* GetThreadInvoker() override;
    System::ITimerProvider* GetTimerProvider() override;

protected:
    IModelBuildContext& GetContext() { return m_context; }

private:
    IModelBuildContext& m_context;
};

} // namespace Orvex::AppEngine
