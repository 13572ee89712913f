#include "Orvex/CoreUtilities/IMessageBoxService.h"

#include <atomic>

namespace Orvex
{
namespace CoreUtilities
{

namespace
{

// Constant-initialised, so a service may be installed from any static
// initialiser, whatever the order of initialisation.
std::atomic<IMessageBoxService*> g_service{nullptr};

} // namespace

IMessageBoxService* GetMessageBoxService()
{
    return g_service.load(std::memory_order_acquire);
}

IMessageBoxService* SetMessageBoxService(IMessageBoxService* service)
{
    return g_service.exchange(service, std::memory_order_acq_rel);
}

} // namespace CoreUtilities
} // namespace Orvex
