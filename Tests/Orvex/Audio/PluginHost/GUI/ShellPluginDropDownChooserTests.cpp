/*
 * Drives the dialog that lets the user pick one plug-in out of a shell, and the box that reports a
 * failed load, on a simulated window system. SelectShellPlugin does not return until its dialog
 * closes, so the tests queue a command beforehand, and the dialog's modal loop runs it to press
 * keys or close the window. The listing offers three named factories, and the result is a factory
 * the caller owns, or null after a cancel. Both parts also settle which window becomes the owner
 * when none is given.
 */
#include "Orvex/Audio/PluginHost/GUI/CShellPluginDropDownChooser.h"

#include "../../../GUI/Widgets/ControlWidgetFixture.h"

#include "Orvex/Audio/PluginHost/PluginLoadError.h"
#include "Orvex/CoreUtilities/IMessageBoxService.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Audio::PluginHost::IAudioPluginPropertyValueFactory;

// Carries just a name, which is what the tests compare. Clone returns a new object that belongs to
// the caller.
class CNamedShellFactory : public IAudioPluginPropertyValueFactory
{
public:
    explicit CNamedShellFactory(std::string name) : m_name(std::move(name)) {}
    const char* GetName() const override { return m_name.c_str(); }
    Orvex::DataModel::Objects::IDynamicPropertyValue* CreateValue() const override { return nullptr; }
    IAudioPluginPropertyValueFactory* Clone() const override { return new CNamedShellFactory(m_name); }

private:
    std::string m_name;
};

class CNamedShellListing : public Orvex::Audio::PluginHost::IAudioPluginFactoryIterator
{
public:
    explicit CNamedShellListing(std::vector<std::string> names) : m_names(std::move(names)) {}
    bool IsDone() const override { return m_index >= m_names.size(); }
    void SetDone() override { m_index = m_names.size(); }
    void First() override { m_index = 0; }
    void Next() override { ++m_index; }
    // The index is not checked, so this may be called only while IsDone is false. The factory
    // returned lives until the next call or the end of the listing; whoever wants to keep it has
    // to clone it.
    const IAudioPluginPropertyValueFactory* GetValue() const override
    {
        m_item = std::make_unique<CNamedShellFactory>(m_names[m_index]);
        return m_item.get();
    }

private:
    std::vector<std::string> m_names;
    std::size_t m_index = 0;
    mutable std::unique_ptr<CNamedShellFactory> m_item;
};

class ShellPluginDropDownChooserTest : public ControlWidgetTest
{
protected:
    // Sends the key down and then up, since a full key press consists of both.
    void Press(W::VirtualKey virtualKey)
    {
        W::KeyInput key;
        key.key = virtualKey;
        m_system.InputKey(key);
        key.down = false;
        m_system.InputKey(key);
    }

    // Runs the selection with `keys` pressed inside the dialog's modal loop,
    // or the dialog closed.
    std::unique_ptr<IAudioPluginPropertyValueFactory> Select(const std::vector<W::VirtualKey>& keys,
                                                             bool withOwner = true)
    {
        // The checks inside run while the dialog is open: its owner must be disabled and another
        // window active. With no keys given, the active window, by then the dialog, is posted a
        // close message.
        HalvaneTests::CFunctionCommand command([&] {
            EXPECT_FALSE(m_system.IsWindowEnabled(m_top)) << "the owner is disabled while the dialog runs";
            EXPECT_NE(m_system.GetActiveWindow(), m_top);
            for (W::VirtualKey key : keys)
                Press(key);
            if (keys.empty())
                m_system.Post(m_system.GetActiveWindow(), W::WM_CLOSE, 0, 0);
        });
        // Must be queued before the selection starts, because that call blocks. The false keeps
        // the invoker from deleting the command, which lives on the stack.
        m_parent->GetThreadInvoker().InvokeAsync(&command, false);
        CNamedShellListing listing({"Alpha", "Beta", "Gamma"});
        // The listing dies when this function returns, so the result has to be an object of its
        // own for the unique_ptr to take over.
        return std::unique_ptr<IAudioPluginPropertyValueFactory>(
            Orvex::Audio::PluginHost::SelectShellPlugin(withOwner ? m_top.Value() : 0, listing, "VST"));
    }
};

// No test installs the chooser, so it has to be registered already when the program starts.
TEST_F(ShellPluginDropDownChooserTest, InstalledAtLoadAsHostingsChooser)
{
    EXPECT_EQ(Orvex::Audio::PluginHost::GetShellPluginChooser(),
              &Orvex::Audio::PluginHost::CShellPluginDropDownChooser::GetInstance());
}

TEST_F(ShellPluginDropDownChooserTest, SecondEntryGivesItsFactory)
{
    // The first entry is selected at the start, so one step down reaches "Beta" and Return
    // confirms it.
    const std::unique_ptr<IAudioPluginPropertyValueFactory> chosen = Select({W::VK_DOWN, W::VK_RETURN});
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->GetName(), "Beta");
    EXPECT_TRUE(m_system.IsWindowEnabled(m_top));
}

TEST_F(ShellPluginDropDownChooserTest, ClosingTheDialogCancels)
{
    EXPECT_EQ(Select({}), nullptr);
    EXPECT_TRUE(m_system.IsWindowEnabled(m_top));
}

TEST_F(ShellPluginDropDownChooserTest, WithoutAnOwnerTheActiveWindowOwnsTheDialog)
{
    // Select checks that the owner is disabled while the dialog runs.
    const std::unique_ptr<IAudioPluginPropertyValueFactory> chosen = Select({W::VK_RETURN}, false);
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->GetName(), "Alpha");
    EXPECT_TRUE(m_system.IsWindowEnabled(m_top));
}

// Records the owners of the error boxes.
class CErrorOwners : public Orvex::CoreUtilities::IMessageBoxService
{
public:
    void ShowMessage(Orvex::CoreUtilities::MessageBoxKind, std::uint64_t owner, const char*, const char*) override
    {
        // Records the owner and returns at once, so no box waits for an answer.
        owners.push_back(owner);
    }
    std::vector<std::uint64_t> owners;
};

TEST_F(ShellPluginDropDownChooserTest, LoadErrorBelongsToTheRootWindowElseTheActiveOne)
{
    W::WindowCreateInfo info;
    info.className = kParentClass;
    info.parent = m_top;
    // A child window cannot own a box sensibly, so its root, m_top, is expected in the first call.
    // The second call passes no window and falls back to the active one, which is m_top as well.
    info.style = W::WS_CHILD | W::WS_VISIBLE;
    info.width = 20;
    info.height = 20;
    const W::WindowHandle child = m_system.CreateWindow(info);
    ASSERT_TRUE(child);
    CErrorOwners boxes;
    Orvex::CoreUtilities::IMessageBoxService* previous = Orvex::CoreUtilities::SetMessageBoxService(&boxes);
    Orvex::Audio::PluginHost::ShowPluginLoadError(child.Value(), "Delay", "VST");
    Orvex::Audio::PluginHost::ShowPluginLoadError(0, "Delay", "VST");
    // Puts the earlier service back before the local one goes out of scope, so later messages do
    // not reach a destroyed object.
    Orvex::CoreUtilities::SetMessageBoxService(previous);
    EXPECT_EQ(boxes.owners, (std::vector<std::uint64_t>{m_top.Value(), m_top.Value()}));
    m_system.DestroyWindow(child);
}

} // namespace
} // namespace OrvexTest
