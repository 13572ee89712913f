#pragma once

#include "Support/CQueueInvoker.h"

namespace OrvexTest::DataModelSupport
{

// The target's side of a proxy in single-threaded tests: runs invoked
// commands at once, counts them, and can play an invoker whose thread is gone
// (Invoke then drops the command unrun and fails).
class CAttachInvoker : public OrvexTest::CQueueInvoker
{
public:
    bool Invoke(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        ++invokes;
        if (!alive)
        {
            if (deleteAfter)
                delete command;
            return false;
        }
        return CQueueInvoker::Invoke(command, deleteAfter);
    }

    int invokes = 0;
    bool alive = true;
};

} // namespace OrvexTest::DataModelSupport
