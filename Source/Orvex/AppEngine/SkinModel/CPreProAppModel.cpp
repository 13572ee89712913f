/*
 * Hands each id passed to GetObject to the build context and returns null whatever the id, so a
 * caller must cope with getting no object.
 */
#include "Orvex/AppEngine/SkinModel/CPreProAppModel.h"

#include "Orvex/AppEngine/SkinModel/IModelBuildContext.h"

namespace Orvex::AppEngine
{

Runtime::IDynamicObject* CPreProAppModel::GetObject(const char* id)
{
    GetContext().AddRequiredId(id);
    return nullptr;
}

} // namespace Orvex::AppEngine
