#pragma once

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::AppEngine
{

class ISkinModel;

// The model factory's part in building a collection item inside a model: it
// holds the recorded markup of the element, the parsing context cloned at
// its end and the custom action factories, and frees them when destroyed.
// Used on the model's thread.
class IItemModelBuilder
{
public:
    // Runs the MODEL start (with the prototype flag), replays the recorded
    // markup with the variables and builds the item model, whose objects
    // the parent model also receives, on a fresh log, parser and factory.
    // True when both steps succeed and that log holds no error.
    virtual bool Build(ISkinModel& itemModel, ISkinModel& parentModel,
                       const Containers::IConstNamedAttributes& variables, bool prototype) = 0;
    virtual ~IItemModelBuilder() = default;
};

} // namespace Orvex::AppEngine
