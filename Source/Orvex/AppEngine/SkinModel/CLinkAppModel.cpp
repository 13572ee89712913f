/*
 * Forwards look-ups made during linking: objects come from the build context's own look-up, and
 * the thread invoker and timer provider from the context's model; nothing is cached here.
 */
#include "Orvex/AppEngine/SkinModel/CLinkAppModel.h"

#include "Orvex/AppEngine/SkinModel/IModelBuildContext.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"

namespace Orvex::AppEngine
{

Runtime::IDynamicObject* CLinkAppModel::GetObject(const char* id)
{
    return m_context.FindObject(id);
}

System::IThreadInvoker* CLinkAppModel::GetThreadInvoker()
{
    return m_context.GetModel().GetThreadInvoker();
}

System::ITimerProvider* CLinkAppModel::GetTimerProvider()
{
    return m_context.GetModel().GetTimerProvider();
}

} // namespace Orvex::AppEngine
