// Every class of this library that registers itself with the object factory,
// one row per (class, interface) pair. A library that registers a class adds
// its row here; a registration dropped by the linker fails its row.
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CDataBuffer.h"
#include "Support/RegisteredClassCheck.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace
{

namespace GUIDs = Orvex::Runtime::GUIDs;
using OrvexTests::DestroyAs;
using OrvexTests::SRegisteredClass;

// Each type here is its own interface, so both GUID columns hold the same text. The type given to
// DestroyAs must match them.
const SRegisteredClass kRegisteredClasses[] = {
    {"char", GUIDs::Class::Char, GUIDs::Class::Char, &DestroyAs<char>},
    {"float", GUIDs::Class::Float, GUIDs::Class::Float, &DestroyAs<float>},
    {"double", GUIDs::Class::Double, GUIDs::Class::Double, &DestroyAs<double>},
    {"CDataBuffer", GUIDs::Class::CDataBuffer, GUIDs::Class::CDataBuffer,
     &DestroyAs<Orvex::Serialization::CDataBuffer>},
};

class RegisteredClassesTest : public testing::TestWithParam<SRegisteredClass>
{
};

TEST_P(RegisteredClassesTest, IsRegisteredAndCreatesFreshObjects)
{
    OrvexTests::ExpectRegisteredAndCreatable(GetParam());
}

INSTANTIATE_TEST_SUITE_P(CoreLibrary, RegisteredClassesTest, testing::ValuesIn(kRegisteredClasses),
                         [](const testing::TestParamInfo<SRegisteredClass>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique in the suite. A row called
                             // "Pair<int>" would become "Pair_int_", so two names that differ only
                             // in punctuation would clash.
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// T must be the type that guid stands for, since the cast from void* is unchecked. ASSERT_NE needs
// a void function and leaves only this helper, so the caller still goes on to the next type.
template <typename T>
void ExpectZeroValue(const char* guid)
{
    void* created = Orvex::Runtime::CreateObject(guid, guid);
    ASSERT_NE(created, nullptr);
    T* value = static_cast<T*>(created);
    EXPECT_EQ(*value, T(0));
    delete value;
}

TEST(RegisteredValueTypes, AreCreatedZeroInitialised)
{
    ExpectZeroValue<char>(GUIDs::Class::Char);
    ExpectZeroValue<float>(GUIDs::Class::Float);
    ExpectZeroValue<double>(GUIDs::Class::Double);
}

TEST(RegisteredValueTypes, AreNotCreatedAsEachOther)
{
    // Each of these GUIDs is registered with itself, so the refusal comes from the pairing and not
    // from an unknown text.
    EXPECT_EQ(Orvex::Runtime::CreateObject(GUIDs::Class::Double, GUIDs::Class::Float), nullptr);
    EXPECT_EQ(Orvex::Runtime::CreateObject(GUIDs::Class::Char, GUIDs::Class::Double), nullptr);
    EXPECT_FALSE(Orvex::Runtime::IsClassRegistered(GUIDs::Class::Float, GUIDs::Class::Char));
}

} // namespace
