#include "Orvex/GUI/Dialogs/CDropDownDialog.h"

#include "Orvex/Core/ICommand.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace OrvexTest
{
namespace
{

using Orvex::GUI::Dialogs::CDropDownDialog;

// Picks an item and presses "Ok" from inside the dialog's own loop.
class CPickAndValidate final : public Orvex::Core::ICommand
{
public:
    CPickAndValidate(CDropDownDialog& dialog, int index) : m_dialog(dialog), m_index(index) {}
    void Execute() override
    {
        m_dialog.GetList().SetSelectedIndex(m_index);
        m_dialog.GetOkButton().Click();
    }

private:
    CDropDownDialog& m_dialog;
    int m_index;
};

// Two GUI threads each run a dialog at once: the control classes, the stock
// font and the window classes are shared, each thread's windows and loop
// are its own.
TEST(DropDownDialogThreads, TwoGuiThreadsRunADialogEachAtOnce)
{
    HalvaneTests::CWatchdog watchdog;
    std::atomic<int> ready{0};
    const auto run = [&ready](int pick, int& answer, bool& validated) {
        CDropDownDialog dialog;
        dialog.SetTitle("Pick");
        dialog.SetMessage("Choose one");
        for (int item = 0; item < 20; ++item)
            dialog.AddItem(("Item " + std::to_string(item)).c_str());
        // Both windows exist before either loop runs.
        const bool made = dialog.Create(Platform::Windowing::WindowHandle());
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
        if (!made)
            return;
        CPickAndValidate pickAndValidate(dialog, pick);
        dialog.GetThreadInvoker().InvokeAsync(&pickAndValidate, false);
        validated = dialog.DoModal(answer);
    };
    int first = -2;
    int second = -2;
    bool firstValidated = false;
    bool secondValidated = false;
    std::thread one([&] { run(3, first, firstValidated); });
    std::thread two([&] { run(17, second, secondValidated); });
    one.join();
    two.join();
    EXPECT_TRUE(firstValidated);
    EXPECT_EQ(first, 3);
    EXPECT_TRUE(secondValidated);
    EXPECT_EQ(second, 17);
}

} // namespace
} // namespace OrvexTest
