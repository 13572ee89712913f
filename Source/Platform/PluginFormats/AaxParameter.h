// The AAX-shaped parameter: a real value behind a normalised one, with the
// taper and display delegates that convert them, a full name and shortened
// names, steps and a type, and the host's automation delegate. Single
// instantiation (double); the player derives from it.
#pragma once

#include "Platform/PluginFormats/Aax.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using AAX_CString = std::string;

enum AAX_EParameterType : std::int32_t
{
    AAX_eParameterType_Discrete = 0,
    AAX_eParameterType_Continuous = 1
};

class AAX_ITaperDelegateBase
{
public:
    virtual ~AAX_ITaperDelegateBase() = default;
};

template <typename T>
class AAX_ITaperDelegate : public AAX_ITaperDelegateBase
{
public:
    virtual AAX_ITaperDelegate* Clone() const = 0;
    virtual T GetMaximumValue() const = 0;
    virtual T GetMinimumValue() const = 0;
    virtual T ConstrainRealValue(T value) const = 0;
    virtual T NormalizedToReal(double normalized) const = 0;
    virtual double RealToNormalized(T real) const = 0;
};

class AAX_IDisplayDelegateBase
{
public:
    virtual ~AAX_IDisplayDelegateBase() = default;
};

template <typename T>
class AAX_IDisplayDelegate : public AAX_IDisplayDelegateBase
{
public:
    virtual AAX_IDisplayDelegate* Clone() const = 0;
    virtual bool ValueToString(T value, std::int32_t maxLength, AAX_CString* text) const = 0;
    virtual bool ValueToString(T value, AAX_CString* text) const = 0;
    virtual bool StringToValue(const AAX_CString& text, T* value) const = 0;
};

// What the host and the parameter manager see of a parameter.
class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;
    virtual const char* Identifier() const = 0;
    virtual AAX_CString Name() const = 0;
    virtual AAX_CString ShortenedName(std::int32_t length) const = 0;
    virtual void UpdateNormalizedValue(double normalized) = 0;
    virtual double GetNormalizedValue() const = 0;
    virtual std::int32_t GetNumberOfSteps() const = 0;
    virtual AAX_EParameterType GetType() const = 0;
    virtual bool Automatable() const = 0;
    virtual void SetAutomationDelegate(AAX_IAutomationDelegate* delegate) = 0;
    virtual bool GetValueString(std::int32_t maxLength, AAX_CString* text) const = 0;
    // The host's typed value: false when the display delegate does not read it.
    virtual bool SetValueWithString(const AAX_CString& text) = 0;
};

template <typename T>
class AAX_CParameter : public AAX_IParameter
{
public:
    // The delegates are cloned.
    AAX_CParameter(const char* identifier, const AAX_CString& name, T defaultValue,
                   const AAX_ITaperDelegate<T>& taper, const AAX_IDisplayDelegate<T>& display, bool automatable)
        : m_identifier(identifier != nullptr ? identifier : ""), m_name(name), m_default(defaultValue),
          m_value(defaultValue), m_taper(taper.Clone()), m_display(display.Clone()), m_automatable(automatable)
    {
    }

    const char* Identifier() const override { return m_identifier.c_str(); }
    AAX_CString Name() const override { return m_name; }
    // The shortened name with the largest key not above length (the
    // shortest when every key is above it); the full name when length is
    // not below it, or nothing is shortened.
    AAX_CString ShortenedName(std::int32_t length) const override
    {
        const std::size_t at = ShortenedIndex(length);
        return at < m_shortened.size() ? m_shortened[at].second : m_name;
    }
    // Informs the automation delegate.
    void SetName(const AAX_CString& name)
    {
        m_name = name;
        if (AAX_IAutomationDelegate* automation = m_automation.load())
            automation->ParameterNameChanged(Identifier());
    }
    // Keyed by the text's length.
    void AddShortenedName(const AAX_CString& name)
    {
        const auto key = static_cast<std::int32_t>(name.size());
        auto at = m_shortened.begin();
        while (at != m_shortened.end() && at->first <= key)
            ++at;
        m_shortened.insert(at, {key, name});
    }
    // The entry ShortenedName(length) answers, or npos for the full name.
    std::size_t ShortenedIndex(std::int32_t length) const
    {
        if (m_shortened.empty() || length < 0 || length >= static_cast<std::int32_t>(m_name.size()))
            return static_cast<std::size_t>(-1);
        std::size_t found = 0;
        for (std::size_t i = 0; i < m_shortened.size(); ++i)
            if (m_shortened[i].first <= length)
                found = i;
        return found;
    }
    void ReplaceShortenedName(std::size_t index, const AAX_CString& name)
    {
        if (index < m_shortened.size())
            m_shortened[index].second = name;
    }
    std::size_t GetShortenedCount() const { return m_shortened.size(); }

    // The host's write: the real value stored when it changed (or a
    // notification is due) and posted back to the automation delegate.
    void UpdateNormalizedValue(double normalized) override
    {
        const T real = m_taper->NormalizedToReal(normalized);
        if (m_needsNotification || real != m_value.load())
        {
            m_value.store(real);
            if (AAX_IAutomationDelegate* automation = m_automation.load())
                automation->PostCurrentValue(Identifier(), m_taper->RealToNormalized(real));
            m_needsNotification = false;
        }
    }
    // The host's value stored without telling its automation.
    void UpdateNormalizedValueQuietly(double normalized)
    {
        m_value.store(m_taper->NormalizedToReal(normalized));
        m_needsNotification = false;
    }
    // The plug-in's write: asks the host through the automation delegate,
    // which answers with UpdateNormalizedValue; without one, at once.
    void SetValue(T real)
    {
        const double normalized = m_taper->RealToNormalized(real);
        if (AAX_IAutomationDelegate* automation = m_automation.load())
        {
            automation->Touch(Identifier());
            automation->PostSetValueRequest(Identifier(), normalized);
            automation->Release(Identifier());
            return;
        }
        m_needsNotification = true;
        UpdateNormalizedValue(normalized);
    }
    // Stores without telling anyone.
    void SetValueQuietly(T real) { m_value.store(m_taper->ConstrainRealValue(real)); }
    T GetValue() const { return m_value.load(); }
    T GetDefaultValue() const { return m_default; }
    double GetNormalizedValue() const override { return m_taper->RealToNormalized(m_value.load()); }

    void SetNumberOfSteps(std::int32_t steps) { m_steps = steps; }
    std::int32_t GetNumberOfSteps() const override { return m_steps; }
    void SetType(AAX_EParameterType type) { m_type = type; }
    AAX_EParameterType GetType() const override { return m_type; }
    bool Automatable() const override { return m_automatable; }

    void SetAutomationDelegate(AAX_IAutomationDelegate* delegate) override { m_automation.store(delegate); }
    AAX_IAutomationDelegate* GetAutomationDelegate() const { return m_automation.load(); }
    void Touch()
    {
        if (AAX_IAutomationDelegate* automation = m_automation.load())
            automation->Touch(Identifier());
    }
    void Release()
    {
        if (AAX_IAutomationDelegate* automation = m_automation.load())
            automation->Release(Identifier());
    }

    bool GetValueString(std::int32_t maxLength, AAX_CString* text) const override
    {
        return text != nullptr && m_display->ValueToString(m_value.load(), maxLength, text);
    }
    bool SetValueWithString(const AAX_CString& text) override
    {
        T value{};
        if (!m_display->StringToValue(text, &value))
            return false;
        SetValue(m_taper->ConstrainRealValue(value));
        return true;
    }
    const AAX_ITaperDelegate<T>& GetTaperDelegate() const { return *m_taper; }
    const AAX_IDisplayDelegate<T>& GetDisplayDelegate() const { return *m_display; }

private:
    std::string m_identifier;
    AAX_CString m_name;
    std::vector<std::pair<std::int32_t, AAX_CString>> m_shortened;
    T m_default;
    std::atomic<T> m_value;
    std::unique_ptr<AAX_ITaperDelegate<T>> m_taper;
    std::unique_ptr<AAX_IDisplayDelegate<T>> m_display;
    bool m_automatable;
    std::int32_t m_steps = 1;
    AAX_EParameterType m_type = AAX_eParameterType_Continuous;
    std::atomic<AAX_IAutomationDelegate*> m_automation{nullptr};
    std::atomic<bool> m_needsNotification{false};
};
