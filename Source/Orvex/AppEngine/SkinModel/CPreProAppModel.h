#pragma once

#include "Orvex/AppEngine/SkinModel/CLinkAppModel.h"

namespace Orvex::AppEngine
{

// The model as an action sees it in the pre-parse pass: every id asked for is
// marked as required, and no object is returned.
class CPreProAppModel : public CLinkAppModel
{
public:
    explicit CPreProAppModel(IModelBuildContext& context) : CLinkAppModel(context) {}

    Runtime::IDynamicObject* GetObject(const char* id) override;
};

} // namespace Orvex::AppEngine
