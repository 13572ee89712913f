#pragma once

#include "Orvex/Runtime/CObjectsFactory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace OrvexTests
{

// One (class, interface) pair that a library registers with the object
// factory at load time, as a row of that library's table of registered
// classes. `destroy` deletes what CreateObject returned, as the interface.
struct SRegisteredClass
{
    const char* name;
    const char* classGUID;
    const char* interfaceGUID;
    void (*destroy)(void* object);
};

// Failure messages name the row.
inline void PrintTo(const SRegisteredClass& row, std::ostream* os)
{
    *os << row.name;
}

template <typename TInterface>
void DestroyAs(void* object)
{
    delete static_cast<TInterface*>(object);
}

inline std::string SwapLetterCase(const char* text)
{
    std::string swapped(text);
    for (char& c : swapped)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    }
    return swapped;
}

// The row's pair is registered (so its registration was not dropped by the
// linker), creates a fresh object each time, and is not found under GUID
// texts that differ only in letter case.
inline void ExpectRegisteredAndCreatable(const SRegisteredClass& row)
{
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(Orvex::Runtime::IsClassRegistered(row.classGUID, row.interfaceGUID));

    void* first = Orvex::Runtime::CreateObject(row.classGUID, row.interfaceGUID);
    void* second = Orvex::Runtime::CreateObject(row.classGUID, row.interfaceGUID);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    row.destroy(first);
    row.destroy(second);

    const std::string otherCaseInterface = SwapLetterCase(row.interfaceGUID);
    const std::string otherCaseClass = SwapLetterCase(row.classGUID);
    EXPECT_EQ(Orvex::Runtime::CreateObject(row.classGUID, otherCaseInterface.c_str()), nullptr);
    EXPECT_EQ(Orvex::Runtime::CreateObject(otherCaseClass.c_str(), row.interfaceGUID), nullptr);
    EXPECT_FALSE(Orvex::Runtime::IsClassRegistered(row.classGUID, otherCaseInterface.c_str()));
}

} // namespace OrvexTests
