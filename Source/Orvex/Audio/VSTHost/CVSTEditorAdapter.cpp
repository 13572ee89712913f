/*
 * Drives a VST 2 effect's own editor window through dispatcher calls and tracks its size. Opening,
 * closing, the idle poll and the effect's resize requests all end in UpdateSize, which raises the
 * size event only on a real change. The effect must outlive this object, since destruction may
 * still send effEditClose.
 */
#include "Orvex/Audio/VSTHost/CVSTEditorAdapter.h"

namespace Orvex::Audio::VSTHost
{

CVSTEditorAdapter::~CVSTEditorAdapter()
{
    Close();
}

void CVSTEditorAdapter::UpdateSize(Core::C2DSize size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_sizeChanged.Notify();
}

void CVSTEditorAdapter::ReadRectangle()
{
    ERect* rect = nullptr;
    m_effect->dispatcher(m_effect, effEditGetRect, 0, 0, &rect, 0.0F);
    if (rect != nullptr)
        UpdateSize(Core::C2DSize(rect->right - rect->left, rect->bottom - rect->top));
}

bool CVSTEditorAdapter::Open(std::uintptr_t parent, std::intptr_t, std::intptr_t)
{
    Close();
    ReadRectangle();
    m_parent = parent;
    // Set before effEditOpen, so IsOpen already answers true if the effect calls back from inside
    // that call.
    m_open = true;
    m_effect->dispatcher(m_effect, effEditOpen, 0, 0, reinterpret_cast<void*>(parent), 0.0F);
    ReadRectangle();
    return true;
}

void CVSTEditorAdapter::Close()
{
    if (m_open)
    {
        m_effect->dispatcher(m_effect, effEditClose, 0, 0, nullptr, 0.0F);
        m_open = false;
        m_parent = 0;
    }
    UpdateSize(Core::C2DSize(0, 0));
}

std::int32_t CVSTEditorAdapter::Idle()
{
    m_effect->dispatcher(m_effect, effIdle, 0, 0, nullptr, 0.0F);
    m_effect->dispatcher(m_effect, effEditIdle, 0, 0, nullptr, 0.0F);
    if (m_pollRectangle)
        ReadRectangle();
    return 0;
}

void CVSTEditorAdapter::SetSizeFromPlugin(std::int32_t width, std::int32_t height)
{
    m_pollRectangle = false;
    UpdateSize(Core::C2DSize(width, height));
}

} // namespace Orvex::Audio::VSTHost
