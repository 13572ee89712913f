#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/GUI/IDragDropTarget.h"

#include <map>

namespace Orvex::GUI
{
class ILightWidget;

// The one drop target a light-widget adapter registers with its window: it
// passes a drag on to the drop target of the topmost light widget under the
// pointer, with points in that widget's coordinates, and hands it from
// widget to widget as the pointer moves (the widget left gets DragLeave, the
// one entered DragEnter). Its types are the ones the tree's widgets
// announced, counted per widget registration. GUI thread.
class CLightWidgetAdapterDropTarget final : public IDragDropTarget
{
public:
    explicit CLightWidgetAdapterDropTarget(ILightWidget& root) : m_root(root) {}
    CLightWidgetAdapterDropTarget(const CLightWidgetAdapterDropTarget&) = delete;
    CLightWidgetAdapterDropTarget& operator=(const CLightWidgetAdapterDropTarget&) = delete;

    // Counts one more announcement of the type.
    void AddType(const char* type);
    // Takes one announcement back; the type goes with its last one.
    void RemoveType(const char* type);
    bool HasTypes() const { return !m_types.empty(); }

    bool CanAcceptDrop(const Core::C2DPoint& point) override;
    // The announced types in name order, each once.
    Containers::IConstValueIterator<const char*>* CreateTypesIterator() override;
    DragDropOperation DragEnter(System::IClipboard* data, const IMouseEvent* event, std::int32_t allowed) override;
    DragDropOperation DragOver(System::IClipboard* data, const IMouseEvent* event, std::int32_t allowed) override;
    void DragLeave() override;
    DragDropOperation QueryDrop(System::IClipboard* data, const IMouseEvent* event, std::int32_t allowed) override;
    DragDropOperation Drop(System::IClipboard* data, const IMouseEvent* event, std::int32_t allowed) override;

    ILightWidget* GetCurrentWidget() const { return m_current.widget; }
    // The widget leaves the tree: it (and whatever inside it the drag is
    // over) is forgotten without being called.
    void OnWidgetRemoved(ILightWidget* widget);

private:
    struct Pair
    {
        IDragDropTarget* target = nullptr;
        ILightWidget* widget = nullptr;
        // The widget's origin in the host.
        Core::C2DPoint origin;
        bool operator==(const Pair& other) const { return target == other.target && widget == other.widget; }
    };

    Pair Find(const Core::C2DPoint& point);
    void RefreshCache(const Core::C2DPoint& point);
    // The current pair becomes the cached one: the old target is left, the
    // new one entered.
    DragDropOperation SwitchToCached(System::IClipboard* data, const IMouseEvent* event, std::int32_t allowed);
    DragDropOperation Enter(System::IClipboard* data, const IMouseEvent* event, std::int32_t allowed);

    std::map<Core::CCharString, int> m_types;
    ILightWidget& m_root;
    Pair m_current;
    bool m_cacheValid = false;
    Pair m_cached;
    Core::C2DPoint m_cachedPosition;
};

} // namespace Orvex::GUI
