/*
 * Runs SelectShellPlugin over a table of plug-in shells and checks which factory comes back,
 * whether the chooser was asked and what it was shown. The listing hands out one temporary factory
 * at a time, and the scripted chooser answers with a fixed index, so no dialog appears. Factories
 * add themselves to a counter owned by the loop body. The listing is destroyed before that counter
 * is checked, which leaves the returned factory as the one copy that may still be alive.
 */
#include "Orvex/Audio/PluginHost/ShellPluginSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::Audio::PluginHost::IAudioPluginPropertyValueFactory;
using Orvex::Audio::PluginHost::IShellPluginChooser;
using Orvex::Audio::PluginHost::SelectShellPlugin;
using Orvex::Audio::PluginHost::SetShellPluginChooser;

// Factories that count the live copies, so that a copy left behind shows.
class CCountedShellFactory : public IAudioPluginPropertyValueFactory
{
public:
    // Clone comes through this constructor as well. A copy made by the implicit copy constructor
    // would skip the increment, and its destructor would then leave the count one too low.
    CCountedShellFactory(std::string name, int& live) : m_name(std::move(name)), m_live(live) { ++m_live; }
    ~CCountedShellFactory() override { --m_live; }
    const char* GetName() const override { return m_name.c_str(); }
    Orvex::DataModel::Objects::IDynamicPropertyValue* CreateValue() const override { return nullptr; }
    IAudioPluginPropertyValueFactory* Clone() const override { return new CCountedShellFactory(m_name, m_live); }

private:
    std::string m_name;
    int& m_live;
};

class CShellListing : public Orvex::Audio::PluginHost::IAudioPluginFactoryIterator
{
public:
    CShellListing(std::vector<std::string> names, int& live) : m_names(std::move(names)), m_live(live) {}
    bool IsDone() const override { return m_index >= m_names.size(); }
    void SetDone() override { m_index = m_names.size(); }
    void First() override { m_index = 0; }
    void Next() override { ++m_index; }
    const IAudioPluginPropertyValueFactory* GetValue() const override
    {
        // Replaces the item handed out before, so an earlier pointer dangles after the next call
        // and a selection has to clone what it keeps. The index must be below the name count.
        m_item = std::make_unique<CCountedShellFactory>(m_names[m_index], m_live);
        return m_item.get();
    }

private:
    std::vector<std::string> m_names;
    int& m_live;
    std::size_t m_index = 0;
    mutable std::unique_ptr<CCountedShellFactory> m_item;
};

class CScriptedChooser : public IShellPluginChooser
{
public:
    explicit CScriptedChooser(std::int32_t answer) : m_answer(answer) {}
    std::int32_t Choose(std::uint64_t, const char* title, const char* prompt,
                        const std::vector<std::string>& names) override
    {
        ++asked;
        seenTitle = title;
        seenPrompt = prompt;
        seenNames = names;
        return m_answer;
    }
    int asked = 0;
    std::string seenTitle;
    std::string seenPrompt;
    std::vector<std::string> seenNames;

private:
    std::int32_t m_answer;
};

TEST(ShellPluginSelectionTest, ChoosesAmongTheShellsPlugins)
{
    struct Case
    {
        const char* label;
        std::vector<std::string> names;
        bool installed;
        std::int32_t answer;
        const char* expected;
        int asked;
    };
    // The answer is a zero-based index: 1 in A, B, C gives "B", while -1 and 5 give no factory.
    // The single-entry case scripts -1, so asking there by mistake would lose "Only".
    const Case cases[] = {
        {"empty module", {}, true, 0, nullptr, 0},
        {"one plug-in, no dialog", {"Only"}, true, -1, "Only", 0},
        {"second entry", {"A", "B", "C"}, true, 1, "B", 1},
        {"cancelled", {"A", "B"}, true, -1, nullptr, 1},
        {"answer past the list", {"A", "B"}, true, 5, nullptr, 1},
        {"no chooser", {"A", "B"}, false, 0, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        // Declared before the result, because the factory's destructor still decrements it.
        int live = 0;
        CScriptedChooser chooser(c.answer);
        IShellPluginChooser* previous = SetShellPluginChooser(c.installed ? &chooser : nullptr);
        std::unique_ptr<IAudioPluginPropertyValueFactory> result;
        {
            CShellListing listing(c.names, live);
            result.reset(SelectShellPlugin(0, listing, "VST3"));
        }
        // The chooser lives on this iteration's stack, so the registration has to be undone before
        // it goes away.
        SetShellPluginChooser(previous);
        EXPECT_EQ(chooser.asked, c.asked) << c.label;
        // EXPECT_STREQ takes two null pointers as equal, which covers the cases that expect no
        // factory.
        EXPECT_STREQ(result != nullptr ? result->GetName() : nullptr, c.expected) << c.label;
        // Only the result is left.
        EXPECT_EQ(live, result != nullptr ? 1 : 0) << c.label;
        if (c.asked > 0)
        {
            EXPECT_EQ(chooser.seenTitle, "VST3 Plug-In Shell - Select") << c.label;
            EXPECT_EQ(chooser.seenPrompt, "Please select the plug-in to insert:") << c.label;
            EXPECT_EQ(chooser.seenNames, c.names) << c.label;
        }
    }
}

} // namespace
