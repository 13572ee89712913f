#include "Orvex/AppEngine/SkinModel/CLinkAppModel.h"

#include "Orvex/AppEngine/SkinModel/IModelBuildContext.h"

namespace Orvex::AppEngine
{

Runtime::IDynamicObject* CLinkAppModel::GetObject(const char* id)
{
    return m_context.FindObject(id);
}

System::IThreadInvoker* CLinkAppModel::GetThreadInvoker()
{
    return m_context.GetThreadInvoker();
}

System::ITimerProvider* CLinkAppModel::GetTimerProvider()
{
    return m_context.GetTimerProvider();
}

} // namespace Orvex::AppEngine
