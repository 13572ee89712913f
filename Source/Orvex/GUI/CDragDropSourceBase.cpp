/*
 * Serves drag data and tracks one drag. Providers fill a map from type name to provider, which
 * WriteData and HasType then look up. A drag runs through BeginDrag, any number of OnDragFeedback
 * calls and EndDrag; these change the operation and the active flag through setters that notify
 * listeners only on a real change.
 */
#include "Orvex/GUI/CDragDropSourceBase.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/TypeNamesIterator.h"

#include <memory>

namespace Orvex::GUI
{

bool CDragDropSourceBase::AddDataProvider(IClipboardDataProvider* provider)
{
    if (provider == nullptr)
        return false;
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> types(provider->CreateTypesIterator());
    if (!types)
        return false;
    bool added = false;
    for (types->First(); !types->IsDone(); types->Next())
    {
        // emplace leaves an existing entry alone: if text is taken and a second provider offers
        // text and html, it gets only html, and the result is true.
        const char* type = types->GetValue();
        if (type != nullptr && m_providers.emplace(Core::CCharString(type), provider).second)
            added = true;
    }
    return added;
}

void CDragDropSourceBase::AddMoveCommand(Core::ICommand* command)
{
    if (command != nullptr)
        m_moveCommands.push_back(command);
}

Containers::IConstValueIterator<const char*>* CDragDropSourceBase::CreateTypesIterator()
{
    return Private::CreateTypeNamesIterator(m_providers);
}

bool CDragDropSourceBase::WriteData(System::IClipboard* target, const char* type)
{
    if (target == nullptr || type == nullptr)
        return false;
    const auto found = m_providers.find(Core::CCharString(type));
    return found != m_providers.end() && found->second->WriteData(target, type);
}

bool CDragDropSourceBase::CanStartDrag(const Core::C2DPoint&)
{
    return IsEnabled();
}

bool CDragDropSourceBase::HasType(const char* type)
{
    return type != nullptr && m_providers.count(Core::CCharString(type)) != 0;
}

std::int32_t CDragDropSourceBase::BeginDrag(const IMouseEvent&)
{
    // Reset first, so listeners told of the active change read no leftover operation.
    SetOperation(kDragDropNone);
    SetActive(true);
    return m_allowedOperations;
}

bool CDragDropSourceBase::OnDragFeedback(DragDropOperation operation)
{
    SetOperation(operation);
    return false;
}

void CDragDropSourceBase::EndDrag(DragDropOperation operation)
{
    // Move commands run while the drag still counts as active and after the final operation is
    // published; both are reset only afterwards.
    SetOperation(operation);
    if (operation == kDragDropMove && (m_allowedOperations & kDragDropMove) != 0)
    {
        // A command may add further commands; those wait for the next move.
        const std::vector<Core::ICommand*> commands = m_moveCommands;
        for (Core::ICommand* command : commands)
            command->Execute();
    }
    SetActive(false);
    SetOperation(kDragDropNone);
}

void CDragDropSourceBase::SetOperation(DragDropOperation operation)
{
    if (operation == m_operation)
        return;
    // Stored before notifying, so a listener that reads GetOperation sees the new value.
    m_operation = operation;
    m_operationChanged.Notify();
}

void CDragDropSourceBase::SetActive(bool dragging)
{
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    m_draggingChanged.Notify();
}

} // namespace Orvex::GUI
