#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/GUI/IKeyEventFilter.h"
#include "Orvex/GUI/IWidgetBase.h"
#include "Orvex/GUI/Keys.h"

#include <memory>

namespace Orvex::AppEngine
{

// A widget's key strokes as model objects: an event fired once per
// repetition, the last key ("<id>.key_pressed.key", a key list index) and the
// last characters typed (".characters"), each with its change event. The
// widget calls it only for the keys its "handled_keys" filter accepts. The
// widget must outlive the wrapper (the skin model destroys it first). GUI
// thread only.
class CWidgetKeyEventsWrapper
{
public:
    // Chooses keys by name from a ';' separated list ("Enter;Esc;a"); the
    // text "all" accepts every key, an empty text none.
    class CKeysFilter final : public GUI::IKeyEventFilter
    {
    public:
        explicit CKeysFilter(const char* handledKeys);

        bool Accepts(const GUI::IKeyEvent& event) override;
        // A character key's name is its character (kept in the filter until
        // the next call), the others' their key name; a key of unknown kind
        // has an empty name.
        const char* GetKeyName(const GUI::IKeyEvent& event);

    private:
        Core::CCharString m_handledKeys;
        char m_character[8] = {};
    };

    virtual ~CWidgetKeyEventsWrapper();
    CWidgetKeyEventsWrapper(const CWidgetKeyEventsWrapper&) = delete;
    CWidgetKeyEventsWrapper& operator=(const CWidgetKeyEventsWrapper&) = delete;

    // Made on the first call from the text, the same one afterwards; null for
    // "all", where every key is handled.
    CKeysFilter* GetKeysFilter(const char* handledKeys);
    // Cuts the wrapper from its widget; later calls do nothing.
    void Disconnect();

    GUI::Keys::EVirtualKey GetKey() const { return m_key; }
    const char* GetCharacters() const { return m_characters.GetString(); }
    Core::IEventProvider& GetEvent() { return m_event; }
    Core::IEventProvider& GetKeyChangedEvent() { return m_keyChanged; }
    Core::IEventProvider& GetCharactersChangedEvent() { return m_charactersChanged; }

protected:
    using ProviderGetter = GUI::IWidgetBase::KeyEventProvider& (GUI::IWidgetBase::*)(GUI::IKeyEventFilter*);

    // The subclass chooses the widget's key-down or key-up handlers.
    CWidgetKeyEventsWrapper(GUI::IWidgetBase& widget, const char* handledKeys, ProviderGetter provider);

private:
    void OnKey(const GUI::IKeyEvent& event);

    Core::CEventProvider m_event;
    Core::CEventProvider m_keyChanged;
    Core::CEventProvider m_charactersChanged;
    Core::TArgCommand<CWidgetKeyEventsWrapper, const GUI::IKeyEvent&> m_handler;
    Core::CCharString m_characters;
    GUI::Keys::EVirtualKey m_key = GUI::Keys::kUnknown;
    GUI::IWidgetBase* m_widget;
    ProviderGetter m_provider;
    std::unique_ptr<CKeysFilter> m_keysFilter;
    bool m_filterMade = false;
};

// "<id>.key_pressed": the widget's key-down handlers.
class CWidgetKeyDownEventsWrapper final : public CWidgetKeyEventsWrapper
{
public:
    CWidgetKeyDownEventsWrapper(GUI::IWidgetBase& widget, const char* handledKeys)
        : CWidgetKeyEventsWrapper(widget, handledKeys, &GUI::IWidgetBase::GetKeyDownEvent)
    {
    }
};

// "<id>.key_released": the widget's key-up handlers.
class CWidgetKeyUpEventsWrapper final : public CWidgetKeyEventsWrapper
{
public:
    CWidgetKeyUpEventsWrapper(GUI::IWidgetBase& widget, const char* handledKeys)
        : CWidgetKeyEventsWrapper(widget, handledKeys, &GUI::IWidgetBase::GetKeyUpEvent)
    {
    }
};

} // namespace Orvex::AppEngine
