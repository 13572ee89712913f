/*
 * Walks a data object's format enumerator and keeps the current format's name in a fixed buffer.
 * The enumerator pointer doubles as the state: null means done, so First must run before Next has
 * any effect.
 */
#include "Orvex/GUI/Win32DataObjectFormatsIter.h"

#include "Platform/Windowing/IDataObject.h"

namespace Orvex::GUI
{

using namespace Platform::Windowing;

Win32DataObjectFormatsIter::Win32DataObjectFormatsIter(IDataObject* data) : m_data(data)
{
    if (m_data != nullptr)
    {
        m_data->AddRef();
    }
}

Win32DataObjectFormatsIter::~Win32DataObjectFormatsIter()
{
    // Releases the enumerator before the data object it came from.
    SetDone();
    if (m_data != nullptr)
    {
        m_data->Release();
    }
}

bool Win32DataObjectFormatsIter::IsDone() const { return m_enumerator == nullptr; }

void Win32DataObjectFormatsIter::SetDone()
{
    if (m_enumerator != nullptr)
    {
        m_enumerator->Release();
        m_enumerator = nullptr;
    }
    m_name[0] = '\0';
}

void Win32DataObjectFormatsIter::First()
{
    if (m_enumerator == nullptr)
    {
        if (m_data == nullptr || m_data->EnumFormatEtc(DATADIR_GET, &m_enumerator) != S_OK)
        {
            // Cleared first so that SetDone does not release a pointer left by a failed call.
            m_enumerator = nullptr;
            SetDone();
            return;
        }
    }
    // An enumerator kept from an earlier, unfinished walk stands in the middle, so it is rewound.
    m_enumerator->Reset();
    Next();
}

void Win32DataObjectFormatsIter::Next()
{
    if (m_enumerator == nullptr)
    {
        return;
    }
    FORMATETC format;
    std::uint32_t fetched = 0;
    // Reaching the end releases the enumerator, so a later First asks for a new one.
    if (m_enumerator->Next(1, &format, &fetched) != S_OK || fetched != 1)
    {
        SetDone();
        return;
    }
    // Overwrites the buffer GetValue returned before, so callers must copy a name they want to
    // keep.
    System::FormatNameFromId(format.cfFormat, m_name, sizeof m_name);
}

const char* Win32DataObjectFormatsIter::GetValue() const { return m_name; }

} // namespace Orvex::GUI
