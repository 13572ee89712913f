/*
 * Checks a base class that holds an object so that bases listed after it can already use that
 * object while they are being built. A log of constructions and destructions proves the order, and
 * a second test puts two holders of one type into one class.
 */
#include "Orvex/Core/THolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{

using Orvex::Core::THolder;

class CLogged
{
public:
    CLogged(std::string& log, const char* name) : m_log(log), m_name(name) { m_log += "+" + m_name; }
    ~CLogged() { m_log += "-" + m_name; }

    std::string& m_log;
    std::string m_name;
};

// The held object is handed to the next base while both are being built.
class CUser
{
public:
    explicit CUser(CLogged& held) : m_held(held) { m_held.m_log += "+user(" + m_held.m_name + ")"; }
    // The destructor still reads the held object, so that object has to be destroyed later than
    // this base.
    ~CUser() { m_held.m_log += "-user(" + m_held.m_name + ")"; }

private:
    CLogged& m_held;
};

// Bases are built in the order listed here, whatever the initializer list says. THolder must come
// first, or GetHeld would hand CUser an object that is not built yet.
class CHolderFirst : public THolder<CLogged>, public CUser
{
public:
    explicit CHolderFirst(std::string& log) : THolder(std::in_place, log, "held"), CUser(GetHeld()) {}
};

TEST(THolderTest, HeldObjectOutlivesTheLaterBases)
{
    std::string log;
    {
        CHolderFirst object(log);
        EXPECT_EQ(log, "+held+user(held)");
    }
    EXPECT_EQ(log, "+held+user(held)-user(held)-held");
}

TEST(THolderTest, IndexSeparatesTwoHoldersOfOneType)
{
    // A class cannot name the same direct base twice; the index makes two distinct types. The
    // casts below choose which GetHeld is meant.
    struct CTwo : THolder<int, 0>, THolder<int, 1>
    {
        CTwo() : THolder<int, 0>(std::in_place, 1), THolder<int, 1>(std::in_place, 2) {}
    };
    using CFirst = THolder<int, 0>;
    using CSecond = THolder<int, 1>;
    const CTwo two;
    EXPECT_EQ(static_cast<const CFirst&>(two).GetHeld(), 1);
    EXPECT_EQ(static_cast<const CSecond&>(two).GetHeld(), 2);
}

} // namespace
