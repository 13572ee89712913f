/*
 * Checks the command templates that bind an object to one of its member functions and run it
 * through Execute. Target records what reaches it in counters and a string, and the tests call the
 * commands directly or through their interfaces. Further tests cover null bindings and a wrapper
 * that turns a command with an argument into a plain ICommand.
 */
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TArgCommandWrapper.h"
#include "Orvex/Core/TArgReturnCommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TConstCommand.h"
#include "Orvex/Core/TReturnCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace Orvex::Core;

struct Target
{
    int calls = 0;
    // Mutable so that the const member function can still record its call.
    mutable int constCalls = 0;
    std::string received;

    void Call() { ++calls; }
    void ConstCall() const { ++constCalls; }
    // Appends rather than assigns, so repeated calls stay visible: two calls of TakeBool(true)
    // leave "11".
    void Take(std::string text) { received += text; }
    void TakeBool(bool value) { received += value ? "1" : "0"; }
    int Answer() { return 42; }
    bool Accept(int value) { return value > 0; }
};

TEST(CommandTest, CommandsCallTheirMemberFunction)
{
    Target target;
    TCommand<Target> command(&target, &Target::Call);
    TConstCommand<Target> constCommand(&target, &Target::ConstCall);
    ICommand& asCommand = command;
    asCommand.Execute();
    asCommand.Execute();
    constCommand.Execute();
    EXPECT_EQ(target.calls, 2);
    EXPECT_EQ(target.constCalls, 1);

    TArgCommand<Target, std::string> argCommand(&target, &Target::Take);
    TIArgCommand<std::string>& asArg = argCommand;
    asArg.Execute("x");
    EXPECT_EQ(target.received, "x");

    TReturnCommand<Target, int> returnCommand(&target, &Target::Answer);
    EXPECT_EQ(static_cast<TIReturnCommand<int>&>(returnCommand).Execute(), 42);

    TArgReturnCommand<Target, bool, int> argReturn(&target, &Target::Accept);
    TIArgReturnCommand<bool, int>& asArgReturn = argReturn;
    EXPECT_TRUE(asArgReturn.Execute(3));
    EXPECT_FALSE(asArgReturn.Execute(-3));
}

TEST(CommandTest, NullTargetOrMemberDoesNothing)
{
    Target target;
    TCommand<Target> noTarget(nullptr, &Target::Call);
    TCommand<Target> noMethod(&target, nullptr);
    TCommand<Target> empty;
    noTarget.Execute();
    noMethod.Execute();
    empty.Execute();
    TConstCommand<Target>(nullptr, &Target::ConstCall).Execute();
    TArgCommand<Target, std::string>(nullptr, &Target::Take).Execute("x");
    TArgCommand<Target, std::string>(&target, nullptr).Execute("x");
    // With nothing to call, the result is the value-initialised one: 0 for int, false for bool.
    EXPECT_EQ((TReturnCommand<Target, int>(nullptr, &Target::Answer).Execute()), 0);
    EXPECT_FALSE((TArgReturnCommand<Target, bool, int>(&target, nullptr).Execute(1)));
    EXPECT_EQ(target.calls, 0);
    EXPECT_EQ(target.received, "");

    empty.Set(&target, &Target::Call);
    empty.Execute();
    EXPECT_EQ(target.calls, 1);
}

TEST(CommandTest, WrapperPassesTheStoredArgument)
{
    Target target;
    TArgCommand<Target, bool> command(&target, &Target::TakeBool);
    TArgCommandWrapper<TArgCommand<Target, bool>> wrapper(&command, true, false);
    ICommand& asCommand = wrapper;
    asCommand.Execute();
    asCommand.Execute();
    EXPECT_EQ(target.received, "11");
}

TEST(CommandTest, OwningWrapperDeletesTheWrappedCommandOnce)
{
    // A local class cannot use the automatic variables of its function, so the counter is static.
    // It is reset by hand because it outlives a single run of the test.
    static int deletions;
    deletions = 0;
    struct Counted : TArgCommand<Target, bool>
    {
        using TArgCommand<Target, bool>::TArgCommand;
        ~Counted() override { ++deletions; }
    };
    Target target;
    {
        // The last argument hands over ownership. Deleting through ICommand reaches the wrapped
        // command only if the destructors are virtual.
        ICommand* wrapper = new TArgCommandWrapper<Counted>(new Counted(&target, &Target::TakeBool), false, true);
        wrapper->Execute();
        delete wrapper;
    }
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(target.received, "0");

    // This command has automatic storage, so a wrapper that deleted it would be undefined
    // behaviour. Its own destructor runs after the last check.
    Counted kept(&target, &Target::TakeBool);
    {
        TArgCommandWrapper<Counted> borrowing(&kept, true, false);
    }
    EXPECT_EQ(deletions, 1) << "a borrowing wrapper leaves the command alive";
}

} // namespace
