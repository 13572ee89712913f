#pragma once

namespace Orvex::AppEngine
{

class ICustomAppModel;

// Hands the model a new, owned factory of each action type that needs the
// user interface (dialogs, message boxes, URLs, folders, object files and the
// clipboard), under the name ACTION elements give it, always in one order. A
// name the model already knows keeps its first factory (the model destroys
// the newcomer). GUI thread, before the document is read.
void RegisterGUIActionFactories(ICustomAppModel& model);

} // namespace Orvex::AppEngine
