/*
 * Turns the model on and off by commands run on the loop's thread, queued by Start and waited for
 * by Disconnect.
 */
#include "Orvex/AppEngine/SkinModel/CWorkerSkinModel.h"

namespace Orvex::AppEngine
{

namespace
{

// A negative priority leaves the thread at the system's default.
constexpr float kWorkerPriority = -1.0f;

} // namespace

CWorkerSkinModel::CWorkerSkinModel()
    : m_model(&m_loop, &m_loop), m_enableCommand(this, &CWorkerSkinModel::Enable),
      m_disableCommand(this, &CWorkerSkinModel::Disable)
{
}

CWorkerSkinModel::~CWorkerSkinModel()
{
    // The model is destroyed before the loop member, so without this the loop's thread could still
    // be running while the model goes.
    m_loop.Stop();
}

bool CWorkerSkinModel::StartLoop()
{
    return m_loop.Start(kWorkerPriority);
}

void CWorkerSkinModel::Start()
{
    m_loop.InvokeAsync(&m_enableCommand, false);
}

void CWorkerSkinModel::Disconnect()
{
    m_loop.Invoke(&m_disableCommand, false);
}

} // namespace Orvex::AppEngine
