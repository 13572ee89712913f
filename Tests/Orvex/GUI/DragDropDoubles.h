/*
 * Lets drag and drop logic run without windows or the system clipboard. Sources and providers
 * write bytes made of their own name and the type into a CMemoryClipboard, from which targets and
 * receivers read, so a test can tell who wrote the data. Iterators and buffers are handed out as
 * new objects that the receiving side deletes. Doubles that log hold the Log by reference, so it
 * has to outlive them. Public fields serve as settings a test changes between calls, or as results
 * it reads afterwards.
 */
#pragma once

// Recording doubles of the drag and drop interfaces and a memory clipboard,
// shared by the drag and drop tests. Every double appends "name.Call" entries
// to a shared log so tests can check the order across objects.

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IConstBuffer.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/IClipboardDataProvider.h"
#include "Orvex/GUI/IClipboardDataReceiver.h"
#include "Orvex/GUI/IDragDropSource.h"
#include "Orvex/GUI/IDragDropTarget.h"
#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/Keys.h"
#include "Orvex/System/IClipboard.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace DragDropDoubles
{
using Orvex::GUI::DragDropOperation;
using Log = std::vector<std::string>;

// Walks a copy of a list of names.
class CNamesIterator final : public Orvex::Containers::IConstValueIterator<const char*>
{
public:
    explicit CNamesIterator(std::vector<std::string> names) : m_names(std::move(names)) {}
    bool IsDone() const override { return m_index >= m_names.size(); }
    void SetDone() override { m_index = m_names.size(); }
    void First() override { m_index = 0; }
    void Next() override { ++m_index; }
    // The pointer leads into the iterator's own copy, so it is valid only until the iterator is
    // deleted. Call this only while IsDone is false, as the index is not checked.
    const char* GetValue() const override { return m_names[m_index].c_str(); }

private:
    std::vector<std::string> m_names;
    std::size_t m_index = 0;
};

// Takes ownership of the iterator and deletes it. The names are copied into strings first, because
// their pointers die with the iterator. A null iterator gives an empty list.
inline std::vector<std::string> CollectNames(Orvex::Containers::IConstValueIterator<const char*>* iterator)
{
    std::vector<std::string> names;
    if (iterator == nullptr)
        return names;
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
        names.emplace_back(iterator->GetValue());
    delete iterator;
    return names;
}

// Logs its text when executed.
class CLogCommand final : public Orvex::Core::ICommand
{
public:
    CLogCommand(Log& log, std::string text) : m_log(log), m_text(std::move(text)) {}
    void Execute() override { m_log.push_back(m_text); }

private:
    Log& m_log;
    std::string m_text;
};

// Counts notifications.
class CCountingCommand final : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// A mouse event with a fixed state. By default it lies at the default point with no modifier held
// and button 0 down, as during a drag; pass an empty button set for a released mouse.
class CMouseEventDouble final : public Orvex::GUI::IMouseEvent
{
public:
    explicit CMouseEventDouble(Orvex::Core::C2DPoint position = {}, std::set<std::int32_t> keys = {},
                               std::set<std::int32_t> buttons = {0})
        : m_position(position), m_keys(std::move(keys)), m_buttons(std::move(buttons))
    {
    }
    Orvex::GUI::INativeEvent& GetNativeEvent() const override { return m_native; }
    Orvex::Core::C2DPoint GetPosition() const override { return m_position; }
    bool IsKeyDown(std::int32_t modifier) const override { return m_keys.count(modifier) != 0; }
    bool IsButtonDown(std::int32_t button) const override { return m_buttons.count(button) != 0; }
    bool IsAnyButtonDown() const override { return !m_buttons.empty(); }

private:
    Orvex::Core::C2DPoint m_position;
    std::set<std::int32_t> m_keys;
    std::set<std::int32_t> m_buttons;
    // Mutable because the const GetNativeEvent has to return a non-const reference.
    mutable Orvex::GUI::CWin32NativeEvent m_native{Platform::Windowing::WindowHandle{}, 0, 0, 0};
};

// Owns a copy of the bytes, so a buffer stays usable after the clipboard it came from is cleared.
// Empty content is reported as a null pointer with size 0.
class CBytes final : public Orvex::Core::IConstBuffer
{
public:
    explicit CBytes(std::string bytes) : m_bytes(std::move(bytes)) {}
    const void* GetData() override { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    std::size_t GetSize() override { return m_bytes.size(); }

private:
    std::string m_bytes;
};

// Formats in the order stored.
class CMemoryClipboard final : public Orvex::System::IClipboard
{
public:
    bool Clear() override
    {
        m_formats.clear();
        // The sequence number rises on each Clear and each accepted SetData, so a refused write
        // leaves it unchanged.
        ++m_sequence;
        return true;
    }
    bool SetData(const void* data, std::int32_t size, const char* formatName) override
    {
        // Refuses null data, a null name and sizes of zero or less. This also keeps a negative
        // size from turning into a huge unsigned length in the string constructor below.
        if (data == nullptr || size <= 0 || formatName == nullptr)
            return false;
        // Appends without looking for the same name, so a format written twice is listed twice and
        // lookups find the earlier bytes. Call Clear first to start afresh.
        m_formats.emplace_back(formatName, std::string(static_cast<const char*>(data), size));
        ++m_sequence;
        return true;
    }
    bool HasFormat(const char* formatName) override { return Find(formatName) != nullptr; }
    std::uint32_t GetSequenceNumber() override { return m_sequence; }
    // Returns a new buffer that the caller deletes, or null when the format is absent.
    Orvex::Core::IConstBuffer* GetData(const char* formatName) override
    {
        const std::string* bytes = Find(formatName);
        return bytes != nullptr ? new CBytes(*bytes) : nullptr;
    }
    Orvex::Containers::IConstValueIterator<const char*>* GetFormats() override
    {
        std::vector<std::string> names;
        for (const auto& format : m_formats)
            names.push_back(format.first);
        // The iterator walks a copy of the names, so changing the clipboard during a walk does not
        // disturb it.
        return new CNamesIterator(names);
    }
    std::string Text(const char* formatName)
    {
        const std::string* bytes = Find(formatName);
        // An empty result means that the format is absent, because SetData never stores empty
        // bytes.
        return bytes != nullptr ? *bytes : std::string();
    }

private:
    const std::string* Find(const char* formatName) const
    {
        for (const auto& format : m_formats)
        {
            // The null test comes first because comparing a std::string with a null pointer is
            // undefined; a null name simply matches nothing.
            if (formatName != nullptr && format.first == formatName)
                return &format.second;
        }
        return nullptr;
    }

    std::vector<std::pair<std::string, std::string>> m_formats;
    std::uint32_t m_sequence = 0;
};

// Writes "<name>:<type>" under each of its types.
class CRecordingProvider final : public Orvex::GUI::IClipboardDataProvider
{
public:
    CRecordingProvider(Log& log, std::string name, std::vector<std::string> types)
        : m_log(log), m_name(std::move(name)), m_types(std::move(types))
    {
    }
    Orvex::Containers::IConstValueIterator<const char*>* CreateTypesIterator() override
    {
        return new CNamesIterator(m_types);
    }
    bool WriteData(Orvex::System::IClipboard* target, const char* type) override
    {
        // Logged before the write, so the entry appears even if the clipboard refuses the data. A
        // provider named "first" asked for "text" logs "first.WriteData text" and stores
        // "first:text".
        m_log.push_back(m_name + ".WriteData " + type);
        const std::string bytes = m_name + ":" + type;
        return target->SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()), type);
    }

private:
    Log& m_log;
    std::string m_name;
    std::vector<std::string> m_types;
};

// Reads when the clipboard holds its type.
class CRecordingReceiver final : public Orvex::GUI::IClipboardDataReceiver
{
public:
    // With `succeeds` false, Receive still logs and looks at the clipboard but answers false,
    // which lets a test tell a receiver that failed from one that was not called.
    CRecordingReceiver(Log& log, std::string name, std::string type, bool succeeds = true)
        : m_log(log), m_name(std::move(name)), m_type(std::move(type)), m_succeeds(succeeds)
    {
    }
    Orvex::Containers::IConstValueIterator<const char*>* CreateTypesIterator() override
    {
        return new CNamesIterator({m_type});
    }
    // Does not log, so a log that stays empty shows that data was only asked about and not
    // received.
    bool CanReceive(Orvex::System::IClipboard* source) override { return source->HasFormat(m_type.c_str()); }
    bool Receive(Orvex::System::IClipboard* source) override
    {
        m_log.push_back(m_name + ".Receive");
        // Tells whether the type was present at the time of the call, whatever Receive then
        // answers.
        received = source->HasFormat(m_type.c_str());
        return m_succeeds;
    }
    bool received = false;

private:
    Log& m_log;
    std::string m_name;
    std::string m_type;
    bool m_succeeds;
};

inline std::string OperationText(std::int32_t operation) { return std::to_string(operation); }

// Answers `answer` (masked with the allowed set) where `accepts`, logging
// every call with its position.
class CRecordingTarget final : public Orvex::GUI::IDragDropTarget
{
public:
    CRecordingTarget(Log& log, std::string name, std::int32_t answer = Orvex::GUI::kDragDropCopy)
        : m_log(log), m_name(std::move(name)), m_answer(answer)
    {
    }
    bool CanAcceptDrop(const Orvex::Core::C2DPoint& point) override
    {
        // The range includes `left` and excludes `right`, and y is ignored: with `right` at 10, x
        // 9 is accepted and x 10 is not. This query is not logged.
        return accepts && point.x >= left && point.x < right;
    }
    Orvex::Containers::IConstValueIterator<const char*>* CreateTypesIterator() override
    {
        return new CNamesIterator(types);
    }
    DragDropOperation DragEnter(Orvex::System::IClipboard* data, const Orvex::GUI::IMouseEvent* event,
                                std::int32_t allowed) override
    {
        const DragDropOperation result = Record("DragEnter", data, event, allowed);
        // The answer is already worked out at this point, so a callback that changes the target's
        // fields affects later calls but not this one.
        if (onEnter)
            onEnter();
        return result;
    }
    DragDropOperation DragOver(Orvex::System::IClipboard* data, const Orvex::GUI::IMouseEvent* event,
                               std::int32_t allowed) override
    {
        return Record("DragOver", data, event, allowed);
    }
    void DragLeave() override { m_log.push_back(m_name + ".DragLeave"); }
    DragDropOperation QueryDrop(Orvex::System::IClipboard* data, const Orvex::GUI::IMouseEvent* event,
                                std::int32_t allowed) override
    {
        return Record("QueryDrop", data, event, allowed);
    }
    DragDropOperation Drop(Orvex::System::IClipboard* data, const Orvex::GUI::IMouseEvent* event,
                           std::int32_t allowed) override
    {
        return Record("Drop", data, event, allowed);
    }

    bool accepts = true;
    std::int32_t left = -1000000;
    std::int32_t right = 1000000;
    std::vector<std::string> types{"text"};
    // Runs after the target logged its DragEnter.
    std::function<void()> onEnter;
    Orvex::Core::C2DPoint lastPosition;
    std::int32_t lastAllowed = -1;
    std::string lastData;

private:
    // Common path of DragEnter, DragOver, QueryDrop and Drop: logs the call, keeps its arguments
    // for the test and works out the answer. DragLeave carries no arguments and logs by itself.
    DragDropOperation Record(const char* call, Orvex::System::IClipboard* data,
                             const Orvex::GUI::IMouseEvent* event, std::int32_t allowed)
    {
        m_log.push_back(m_name + "." + call);
        lastAllowed = allowed;
        if (event != nullptr)
            lastPosition = event->GetPosition();
        // Reads only the first of `types`. Null data or a missing format leaves `lastData` as the
        // previous call set it, just as a null event leaves `lastPosition`.
        if (data != nullptr && !types.empty())
        {
            Orvex::Core::IConstBuffer* buffer = data->GetData(types.front().c_str());
            if (buffer != nullptr)
                lastData.assign(static_cast<const char*>(buffer->GetData()), buffer->GetSize());
            delete buffer;
        }
        // Keeps only the bits that the caller allows: an answer of kDragDropCopy where only
        // kDragDropMove is allowed has no bit in common and becomes kDragDropNone.
        return static_cast<DragDropOperation>(m_answer & allowed);
    }

    Log& m_log;
    std::string m_name;
    std::int32_t m_answer;
};

// Offers `types`, each written as "<name>:<type>"; allows `allowed`.
class CRecordingSource final : public Orvex::GUI::IDragDropSource
{
public:
    CRecordingSource(Log& log, std::string name, std::int32_t allowed = Orvex::GUI::kDragDropCopy)
        : m_log(log), m_name(std::move(name)), m_allowed(allowed)
    {
    }
    Orvex::Containers::IConstValueIterator<const char*>* CreateTypesIterator() override
    {
        return new CNamesIterator(types);
    }
    bool WriteData(Orvex::System::IClipboard* target, const char* type) override
    {
        m_log.push_back(m_name + ".WriteData " + type);
        const std::string bytes = m_name + ":" + type;
        return target->SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()), type);
    }
    bool CanStartDrag(const Orvex::Core::C2DPoint& point) override
    {
        // Uses the same half-open x range as the target, so two sources can share an edge without
        // overlapping: one with `right` 10 and one with `left` 10 never both match.
        return startable && point.x >= left && point.x < right;
    }
    Orvex::Graphics::ISharedBitmap* GetDragImage() override { return nullptr; }
    Orvex::Core::C2DPoint GetDragImageOffset() override { return {}; }
    // The type must not be null, as it is compared directly with the strings.
    bool HasType(const char* type) override
    {
        for (const std::string& own : types)
        {
            if (own == type)
                return true;
        }
        return false;
    }
    std::int32_t BeginDrag(const Orvex::GUI::IMouseEvent& event) override
    {
        m_log.push_back(m_name + ".BeginDrag");
        beginPosition = event.GetPosition();
        // Returns the full allowed mask as configured, whatever modifiers the event holds.
        return m_allowed;
    }
    bool OnDragFeedback(DragDropOperation operation) override
    {
        m_log.push_back(m_name + ".OnDragFeedback " + OperationText(operation));
        return false;
    }
    void EndDrag(DragDropOperation operation) override
    {
        m_log.push_back(m_name + ".EndDrag " + OperationText(operation));
    }

    bool startable = true;
    std::int32_t left = -1000000;
    std::int32_t right = 1000000;
    std::vector<std::string> types{"text"};
    Orvex::Core::C2DPoint beginPosition;

private:
    Log& m_log;
    std::string m_name;
    std::int32_t m_allowed;
};

} // namespace DragDropDoubles
