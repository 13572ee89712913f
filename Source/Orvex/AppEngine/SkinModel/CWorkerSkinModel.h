#pragma once

#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/System/CMessageLoop.h"

namespace Orvex::AppEngine
{

// A skin model that lives on a message-loop thread of its own, so that its
// scripts, timers and actions do not load the thread of the model that
// declares it. The declaring thread builds the model while the loop runs
// but the model is disabled; Start enables it on the loop thread; from then
// on the declaring side reaches it only through thread proxies.
//
// Either thread may wait in a synchronous call into the other (a proxy pull,
// Disconnect, stopping the loop): each keeps running the calls the other
// makes to it meanwhile, so neither waits for ever.
class CWorkerSkinModel : public Core::IDisconnect
{
public:
    // The loop thread is not started yet.
    CWorkerSkinModel();
    // Stops the loop (waiting for its thread unless called on it), then
    // tears the model down on the calling thread.
    ~CWorkerSkinModel() override;

    CWorkerSkinModel(const CWorkerSkinModel&) = delete;
    CWorkerSkinModel& operator=(const CWorkerSkinModel&) = delete;

    // Starts the loop thread at the system's default priority; returns once
    // it runs. False when no thread could be made.
    bool StartLoop();
    // Queues the enabling of the model on the loop thread and returns.
    void Start();
    // Disables the model on the loop thread and waits until it is done; the
    // thread lives on.
    void Disconnect() override;

    CSkinModel& GetModel() { return m_model; }
    System::CMessageLoop& GetLoop() { return m_loop; }

private:
    void Enable() { m_model.SetEnabled(true); }
    void Disable() { m_model.SetEnabled(false); }

    System::CMessageLoop m_loop;
    CSkinModel m_model;
    Core::TCommand<CWorkerSkinModel> m_enableCommand;
    Core::TCommand<CWorkerSkinModel> m_disableCommand;
};

} // namespace Orvex::AppEngine
