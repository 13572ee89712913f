#pragma once

#include "Platform/Windowing/DragDrop.h"
#include "Platform/Windowing/IDataObject.h"
#include "Platform/Windowing/IDropSource.h"
#include "Platform/Windowing/IDropTarget.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform::Windowing::Testing
{

// Reference counting for the recording objects below; tests own them on the
// stack and check that every reference the layer took was given back.
template <typename Interface>
class Counted : public Interface
{
public:
    HResult QueryInterface(InterfaceId, void** object) override
    {
        if (object != nullptr)
        {
            *object = nullptr;
        }
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0 && deleteAtZero)
        {
            delete this;
        }
        return left;
    }
    std::uint32_t References() const { return m_references; }

    // For objects made with new: the last Release deletes them, so a use
    // after it shows under the address sanitizer.
    bool deleteAtZero = false;

private:
    std::uint32_t m_references = 1;
};

// A drop target that logs its calls ("enter 9 3": key state, effect offered)
// and takes `answer` (masked with what is offered).
class RecordingDropTarget final : public Counted<IDropTarget>
{
public:
    HResult DragEnter(IDataObject* data, std::uint32_t keyState, Point screen, std::uint32_t* effect) override
    {
        lastData = data;
        const HResult result = Log("enter", keyState, screen, effect);
        if (onEnter)
        {
            onEnter();
        }
        return result;
    }
    HResult DragOver(std::uint32_t keyState, Point screen, std::uint32_t* effect) override
    {
        return Log("over", keyState, screen, effect);
    }
    HResult DragLeave() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Record("leave");
        return S_OK;
    }
    HResult Drop(IDataObject* data, std::uint32_t keyState, Point screen, std::uint32_t* effect) override
    {
        lastData = data;
        if (onDrop)
        {
            onDrop(data);
        }
        return Log("drop", keyState, screen, effect);
    }

    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return calls;
    }

    std::uint32_t answer = DROPEFFECT_COPY;
    Point lastPoint;
    IDataObject* lastData = nullptr;
    std::function<void(IDataObject*)> onDrop;
    std::function<void()> onEnter;

private:
    HResult Log(const char* name, std::uint32_t keyState, Point screen, std::uint32_t* effect)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Record(std::string(name) + " " + std::to_string(keyState) + " " + std::to_string(*effect));
        lastPoint = screen;
        *effect &= answer;
        return S_OK;
    }

    void Record(const std::string& call)
    {
        calls.push_back(call);
        if (sharedLog != nullptr)
        {
            sharedLog->push_back(name + ": " + call);
        }
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> calls;

public:
    // Several targets may log into one list, each call behind its name.
    std::string name;
    std::vector<std::string>* sharedLog = nullptr;
};

// A source that drops on the left button's release and cancels on Escape,
// logging the key states it is asked with and the feedback it gets.
class RecordingDropSource final : public Counted<IDropSource>
{
public:
    HResult QueryContinueDrag(bool escapePressed, std::uint32_t keyState) override
    {
        keyStates.push_back(keyState);
        cursors.push_back(WindowSystem::Instance().GetCursor());
        if (escapePressed)
        {
            return DRAGDROP_S_CANCEL;
        }
        return (keyState & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
    }
    HResult GiveFeedback(std::uint32_t effect) override
    {
        feedback.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

    std::vector<std::uint32_t> keyStates;
    std::vector<std::uint32_t> feedback;
    // The cursor shown when each QueryContinueDrag came.
    std::vector<CursorHandle> cursors;
};

// A data object over fixed blocks, one per format; logs the formats asked.
class BlockDataObject final : public Counted<IDataObject>
{
public:
    void Put(ClipboardFormat format, ClipboardBlock bytes)
    {
        m_blocks[format] = std::make_shared<const ClipboardBlock>(std::move(bytes));
    }

    HResult GetData(const FORMATETC* format, STGMEDIUM* medium) override
    {
        if (format == nullptr || medium == nullptr)
        {
            return E_INVALIDARG;
        }
        asked.push_back(format->cfFormat);
        const auto found = m_blocks.find(format->cfFormat);
        if (found == m_blocks.end())
        {
            return DV_E_FORMATETC;
        }
        if ((format->tymed & TYMED_HGLOBAL) == 0)
        {
            return DV_E_TYMED;
        }
        *medium = STGMEDIUM{};
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = found->second;
        return S_OK;
    }
    HResult GetDataHere(const FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HResult QueryGetData(const FORMATETC* format) override
    {
        return format != nullptr && m_blocks.count(format->cfFormat) != 0 ? S_OK : DV_E_FORMATETC;
    }
    HResult GetCanonicalFormatEtc(const FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HResult SetData(const FORMATETC*, STGMEDIUM*, bool) override { return E_NOTIMPL; }
    HResult EnumFormatEtc(std::uint32_t, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HResult DAdvise(const FORMATETC*, std::uint32_t, IUnknown*, std::uint32_t*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HResult DUnadvise(std::uint32_t) override { return OLE_E_ADVISENOTSUPPORTED; }
    HResult EnumDAdvise(IUnknown**) override { return OLE_E_ADVISENOTSUPPORTED; }

    std::vector<ClipboardFormat> asked;

private:
    std::map<ClipboardFormat, std::shared_ptr<const ClipboardBlock>> m_blocks;
};

} // namespace Platform::Windowing::Testing
