#pragma once

// The model form of ConnectHostInterfaces, apart from the other form so that
// a null preferences argument there stays unambiguous.
namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::DataModel
{
class IConstObjectInfo;
}

namespace Orvex::AppEngine
{
class ISkinModel;
}

namespace Orvex::Audio::DSP
{
struct AudioInitParams;
}

namespace Orvex::Audio::Plugin
{

// ConnectHostInterfaces with a skin model's named objects as the preferences:
// each object the target asks for is a multi-thread proxy whose calls run on
// the model's thread. Without a model, or a model without a thread invoker,
// no preferences are passed. The model must outlive the connection; what the
// proxies need lives until the target gives back the last of them.
void ConnectHostInterfaces(Runtime::IDynamicObject& target, const DataModel::IConstObjectInfo* metadataSource,
                           AppEngine::ISkinModel* model, const DSP::AudioInitParams* settings);

} // namespace Orvex::Audio::Plugin
