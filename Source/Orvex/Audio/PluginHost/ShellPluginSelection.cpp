/*
 * Turns the plug-ins listed by one module into a single choice and that choice into a property
 * value. The choice is put to the user through an installed chooser only when there are several
 * candidates. A failure to list or create ends in the load error message, a cancelled choice in a
 * silent null.
 */
#include "Orvex/Audio/PluginHost/ShellPluginSelection.h"

#include "Orvex/Audio/PluginHost/PluginLoadError.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/PathUtilities.h"

#include <atomic>
#include <memory>

namespace Orvex::Audio::PluginHost
{

namespace
{

// Held without ownership; exchanging it destroys nothing.
std::atomic<IShellPluginChooser*> g_chooser{nullptr};

} // namespace

IShellPluginChooser* GetShellPluginChooser()
{
    return g_chooser.load(std::memory_order_acquire);
}

IShellPluginChooser* SetShellPluginChooser(IShellPluginChooser* chooser)
{
    return g_chooser.exchange(chooser, std::memory_order_acq_rel);
}

IAudioPluginPropertyValueFactory* SelectShellPlugin(std::uint64_t ownerWindow, IAudioPluginFactoryIterator& plugins,
                                                    const char* formatName)
{
    // The iterator's own item changes with every step: keep copies.
    std::vector<std::unique_ptr<IAudioPluginPropertyValueFactory>> items;
    for (plugins.First(); !plugins.IsDone(); plugins.Next())
    {
        // Null items are skipped, so a list that is not empty can still leave no candidates.
        if (const IAudioPluginPropertyValueFactory* item = plugins.GetValue())
            items.emplace_back(item->Clone());
    }
    if (items.empty())
        return nullptr;
    if (items.size() == 1)
        return items.front().release();

    IShellPluginChooser* chooser = GetShellPluginChooser();
    if (chooser == nullptr)
        return nullptr;
    std::vector<std::string> names;
    // A missing name becomes an empty one rather than being left out, which keeps the indexes of
    // names and items in step.
    for (const auto& item : items)
        names.emplace_back(item->GetName() != nullptr ? item->GetName() : "");
    const std::string title = std::string(formatName != nullptr ? formatName : "") + " Plug-In Shell - Select";
    const std::int32_t chosen = chooser->Choose(ownerWindow, title.c_str(), "Please select the plug-in to insert:", names);
    // Covers the -1 of a cancel as well as an index past the end: with 3 items only 0 to 2 are
    // accepted.
    if (chosen < 0 || chosen >= static_cast<std::int32_t>(items.size()))
        return nullptr;
    // Only the chosen copy leaves its unique_ptr; the vector destroys the others on return.
    return items[static_cast<std::size_t>(chosen)].release();
}

DataModel::Objects::IDynamicPropertyValue* CreateChosenPluginValue(std::uint64_t ownerWindow,
                                                                   IAudioPluginFactoryIterator& plugins,
                                                                   const char* path, const char* formatName)
{
    // This only tests for an empty list; SelectShellPlugin starts again from the first item.
    plugins.First();
    if (!plugins.IsDone())
    {
        std::unique_ptr<IAudioPluginPropertyValueFactory> chosen(
            SelectShellPlugin(ownerWindow, plugins, formatName));
        // Null covers a cancel and an absent chooser alike, so no error is shown.
        if (chosen == nullptr)
            return nullptr;
        // A null value falls through to the same message as an empty module.
        if (DataModel::Objects::IDynamicPropertyValue* value = chosen->CreateValue())
            return value;
    }
    Core::CCharString name;
    name.Attach(CoreUtilities::GetFileNameWithoutExtension(path != nullptr ? path : ""));
    ShowPluginLoadError(ownerWindow, name.GetString(), formatName);
    return nullptr;
}

} // namespace Orvex::Audio::PluginHost
