#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/GUI/CApplicationBase.h"
#include "Orvex/GUI/IMenu.h"
#include "Orvex/GUI/IWindow.h"
#include "Platform/Windowing/Accelerators.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::GUI
{

class IApplicationHandler;

// The top of the standalone program's user interface: the main window and
// its menu bar, the message loop, and the Ctrl shortcuts of menu items. One
// application is current at a time (GetCurrentApplication). GUI thread only.
class CApplication : public CApplicationBase
{
public:
    // The first accelerator's command id.
    static constexpr int kFirstAcceleratorId = 16200;

    explicit CApplication(IApplicationHandler* handler);
    ~CApplication() override;
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    virtual IApplicationHandler* GetHandler() const;

    // The main window must outlive the application or be replaced first:
    // the application disconnects its quit command from it as it goes.
    void SetMainWindow(IWindow* window) override;
    void SetMainMenu(IMenu* menu) override;
    void SetQuitOnClose(bool quit) override;
    void Quit() override;
    IMenu* CreateMainMenu(Core::ICommand* first, Core::ICommand* second, bool owned) override;

    // Asks the handler to open the file; its answer is not used.
    void OpenFile(const char* path);
    // The message loop, until the quit message: accelerators first, then
    // the main window's menu commands, then everything else. True when it
    // ended with exit code 0; false at once without a main window that has
    // a native window.
    bool Run();

    // Ctrl+key (Ctrl+Shift+key for an upper-case letter) runs the action
    // (not owned; the caller removes the accelerator before deleting it).
    // Answers its command id. Ids do not depend on positions: removing one
    // accelerator never changes what another id runs.
    int AddAccelerator(char key, Core::ICommand* action);
    // False for an id that is not registered (the window then handles its
    // WM_COMMAND normally).
    bool ExecuteAccelerator(int commandId);
    // Forgets the accelerator; no table is left when none remains.
    void RemoveAccelerator(int commandId);
    // The table the loop translates with; null when there is no accelerator.
    const Platform::Windowing::AcceleratorTable* GetAcceleratorTable() const { return m_acceleratorTable.get(); }

private:
    struct CAcceleratorSlot
    {
        Platform::Windowing::AcceleratorEntry entry;
        Core::ICommand* action = nullptr;
    };

    void QuitFromDestroy();
    void ConnectQuit(IWindow* window, bool connect);
    void RebuildAcceleratorTable();
    std::uint16_t NextAcceleratorId() const;

    Core::TOwnership<IMenu> m_mainMenu{nullptr, 0};
    Core::TOwnership<IWindow> m_mainWindow{nullptr, 0};
    bool m_quitOnClose = true;
    Core::TCommand<CApplication> m_quitCommand;
    std::vector<CAcceleratorSlot> m_accelerators;
    std::unique_ptr<Platform::Windowing::AcceleratorTable> m_acceleratorTable;
    std::uint16_t m_lastAcceleratorId = 0;
    IApplicationHandler* m_handler;
};

// The application under construction or running; null when there is none.
CApplication* GetCurrentApplication();

} // namespace Orvex::GUI
