/*
 * Turns a widget's filtered key strokes into model state and events. The constructor builds the
 * filter from the key text, asks the widget through m_provider for the handlers under that filter
 * and connects OnKey. Each accepted stroke then updates the last key and characters before it
 * notifies listeners. Disconnect needs the same provider and filter, so the wrapper keeps both.
 */
#include "Orvex/AppEngine/SkinBindings/CWidgetKeyEventsWrapper.h"

#include "Orvex/Core/StringUtilities.h"
#include "Orvex/GUI/IKeyEvent.h"

#include <cstring>

namespace Orvex::AppEngine
{

namespace
{
constexpr const char* kAllKeys = "all";
}

CWidgetKeyEventsWrapper::CKeysFilter::CKeysFilter(const char* handledKeys)
    : m_handledKeys(handledKeys != nullptr ? handledKeys : "")
{
}

bool CWidgetKeyEventsWrapper::CKeysFilter::Accepts(const GUI::IKeyEvent& event)
{
    if (m_handledKeys == kAllKeys)
        return true;
    return Core::ContainsToken(GetKeyName(event), m_handledKeys.GetString(), ';');
}

const char* CWidgetKeyEventsWrapper::CKeysFilter::GetKeyName(const GUI::IKeyEvent& event)
{
    const GUI::Keys::EVirtualKey key = event.GetKey();
    if (key != GUI::Keys::kCharacter)
        return GUI::Keys::GetKeyName(key);
    // One character: its UTF-8 form when the event has one, else its byte.
    const char* text = event.GetText();
    if (text != nullptr && text[0] != '\0')
    {
        // strncpy writes no terminator when the text fills the seven bytes it may copy, so the
        // last byte is set by hand; longer text is cut there.
        std::strncpy(m_character, text, sizeof m_character - 1);
        m_character[sizeof m_character - 1] = '\0';
    }
    else
    {
        m_character[0] = static_cast<char>(event.GetCharacter());
        m_character[1] = '\0';
    }
    return m_character;
}

CWidgetKeyEventsWrapper::CWidgetKeyEventsWrapper(GUI::IWidgetBase& widget, const char* handledKeys,
                                                 ProviderGetter provider)
    : m_handler(this, &CWidgetKeyEventsWrapper::OnKey), m_widget(&widget), m_provider(provider)
{
    (widget.*m_provider)(GetKeysFilter(handledKeys)).Connect(m_handler);
}

CWidgetKeyEventsWrapper::~CWidgetKeyEventsWrapper()
{
    Disconnect();
}

CWidgetKeyEventsWrapper::CKeysFilter* CWidgetKeyEventsWrapper::GetKeysFilter(const char* handledKeys)
{
    if (!m_filterMade)
    {
        // Set even when no filter is made: a null filter then still means every key, and a later
        // call with another text changes nothing.
        m_filterMade = true;
        if (handledKeys == nullptr || std::strcmp(handledKeys, kAllKeys) != 0)
            m_keysFilter = std::make_unique<CKeysFilter>(handledKeys);
    }
    return m_keysFilter.get();
}

void CWidgetKeyEventsWrapper::Disconnect()
{
    if (m_widget == nullptr)
        return;
    (m_widget->*m_provider)(m_keysFilter.get()).DisconnectAll(&m_handler);
    m_widget = nullptr;
}

void CWidgetKeyEventsWrapper::OnKey(const GUI::IKeyEvent& event)
{
    const GUI::Keys::EVirtualKey key = event.GetKey();
    const char* text = key == GUI::Keys::kCharacter ? event.GetText() : nullptr;
    const char* characters = text != nullptr ? text : "";
    // Both comparisons come before either store, and both stores before the first event, so a
    // listener reads the new pair. Enter after "a" clears the characters and fires both change
    // events.
    const bool keyChanged = key != m_key;
    const bool charactersChanged = !(m_characters == characters);
    m_key = key;
    if (charactersChanged)
        m_characters.Assign(characters);
    if (keyChanged)
        m_keyChanged.Notify();
    if (charactersChanged)
        m_charactersChanged.Notify();
    // A non-positive count reports no stroke; each repetition is one.
    for (std::int32_t repeat = event.GetRepeatCount(); repeat > 0; --repeat)
        m_event.Notify();
}

} // namespace Orvex::AppEngine
