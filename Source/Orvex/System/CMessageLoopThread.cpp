/*
 * Runs the inherited loop from the end of construction until destruction begins.
 */
#include "Orvex/System/CMessageLoopThread.h"

namespace Orvex::System
{

CMessageLoopThread::CMessageLoopThread()
{
    Start(-1.0f);
}

CMessageLoopThread::~CMessageLoopThread()
{
    Stop();
}

} // namespace Orvex::System
