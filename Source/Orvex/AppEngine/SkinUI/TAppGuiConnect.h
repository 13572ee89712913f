#pragma once

#include "Orvex/AppEngine/SkinModel/CLinkAppModel.h"
#include "Orvex/AppEngine/SkinModel/CPreProAppModel.h"
#include "Orvex/AppEngine/SkinUI/IAppGuiConnect.h"

namespace Orvex::AppEngine
{

// The model as an application widget sees it through one of the model views
// of the custom actions, with the wrapper that hosts the widget. Made on the
// stack for one Connect.
template <typename TModel>
class TAppGuiConnect : public TModel, public IAppGuiConnect
{
public:
    TAppGuiConnect(IModelBuildContext& context, IAppGuiNotifier& notifier) : TModel(context), m_notifier(notifier) {}

    IAppGuiNotifier& GetNotifier() override { return m_notifier; }

private:
    IAppGuiNotifier& m_notifier;
};

// Once the model is built: the model's objects by id.
using CLinkGuiConnect = TAppGuiConnect<CLinkAppModel>;
// In the pre-parse pass: every id asked for is marked as used by the skin
// and answers null.
using CPreProGuiConnect = TAppGuiConnect<CPreProAppModel>;

} // namespace Orvex::AppEngine
