#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomActionFactory.h"

namespace Orvex::AppEngine::GUIActions
{

class CLaunchFileDialogAction;

// The factories of the two file dialog actions: the file path string id and
// the file types ("*" when missing) choose the action, the other attributes
// are set on it afterwards.
class CLaunchFileDialogActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;

protected:
    // A new open or save action, owned by the caller.
    virtual CLaunchFileDialogAction* CreateDialogAction(const char* filePathStringId, const char* fileTypes) = 0;
};

class CLaunchFileOpenDialogActionFactory final : public CLaunchFileDialogActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new CLaunchFileOpenDialogActionFactory(); }

protected:
    CLaunchFileDialogAction* CreateDialogAction(const char* filePathStringId, const char* fileTypes) override;
};

class CLaunchFileSaveDialogActionFactory final : public CLaunchFileDialogActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new CLaunchFileSaveDialogActionFactory(); }

protected:
    CLaunchFileDialogAction* CreateDialogAction(const char* filePathStringId, const char* fileTypes) override;
};

} // namespace Orvex::AppEngine::GUIActions
