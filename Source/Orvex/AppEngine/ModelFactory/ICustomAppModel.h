#pragma once

namespace Orvex::AppEngine
{

class ICustomActionFactory;

// What the owner of a model factory may add before a document is read: action
// types that ACTION elements can name, and constants that become markup
// variables. Used on the thread that reads the document.
class ICustomAppModel
{
public:
    // False when the name is taken: the first stays, and an owned newcomer is
    // destroyed.
    virtual bool AddCustomActionFactory(const char* name, ICustomActionFactory* factory, bool owned) = 0;
    // Replaces a constant of the same name.
    virtual void SetConstant(const char* name, const char* value) = 0;
    virtual ~ICustomAppModel() = default;
};

} // namespace Orvex::AppEngine
