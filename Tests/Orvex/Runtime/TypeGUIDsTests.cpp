/*
 * Guards the table of GUID constants against slips that the compiler cannot see, as each constant
 * is just text. The constants are listed once with their names, and two tests walk that list: one
 * checks the shape of each text, the other that no text occurs twice. A third test compares a few
 * constants with literals, because the first two would not notice a change of letter case. A
 * constant is covered by the walks only if it has a row in the list, so a new one needs a row too.
 */
#include "Orvex/Runtime/TypeGUIDs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>

namespace
{

namespace GUIDs = Orvex::Runtime::GUIDs;

// Ties a constant to its name in the source, since the text alone would not tell which constant
// failed. Both pointers refer to text owned elsewhere.
struct SNamedGUID
{
    const char* name;
    // Must not be null: the checks pass it straight to strlen and std::string.
    const char* guid;
};

// Every GUID text of the table of constants.
const SNamedGUID kAllGUIDs[] = {
    {"Interface::IFunction", GUIDs::Interface::IFunction},
    {"Interface::IBinaryFunction", GUIDs::Interface::IBinaryFunction},
    {"Interface::IConstant", GUIDs::Interface::IConstant},
    {"Interface::IDynamicPropertyValue", GUIDs::Interface::IDynamicPropertyValue},
    {"Interface::IDynamicPropertyValueLoader", GUIDs::Interface::IDynamicPropertyValueLoader},
    {"Interface::IAudioPluginPropertyValue", GUIDs::Interface::IAudioPluginPropertyValue},
    {"Interface::IValueSerialize", GUIDs::Interface::IValueSerialize},
    {"Interface::IValueSerializable", GUIDs::Interface::IValueSerializable},
    {"Interface::IValueDeSerialize", GUIDs::Interface::IValueDeSerialize},
    {"Interface::IFileLoader", GUIDs::Interface::IFileLoader},
    {"Interface::IFileSaver", GUIDs::Interface::IFileSaver},
    {"Interface::IValueChangedEventProvider", GUIDs::Interface::IValueChangedEventProvider},
    {"Interface::IConstCapture", GUIDs::Interface::IConstCapture},
    {"Interface::ICapture", GUIDs::Interface::ICapture},
    {"Interface::IDelayedPropertyValue", GUIDs::Interface::IDelayedPropertyValue},
    {"Interface::IDynamicPropertyValueSaver", GUIDs::Interface::IDynamicPropertyValueSaver},
    {"Class::CConstantFunction", GUIDs::Class::CConstantFunction},
    {"Class::CConstantBinaryFunction", GUIDs::Class::CConstantBinaryFunction},
    {"Class::CEmptyDynamicPropertyValue", GUIDs::Class::CEmptyDynamicPropertyValue},
    {"Class::CSubSkinPersistentData", GUIDs::Class::CSubSkinPersistentData},
    {"Class::CDataBuffer", GUIDs::Class::CDataBuffer},
    {"Class::Char", GUIDs::Class::Char},
    {"Class::Float", GUIDs::Class::Float},
    {"Class::Double", GUIDs::Class::Double},
    {"Class::CBinaryFunctionsIf", GUIDs::Class::CBinaryFunctionsIf},
    {"Class::CConstantsIf", GUIDs::Class::CConstantsIf},
    {"Class::CFunctionsIf", GUIDs::Class::CFunctionsIf},
    {"Class::CPCADataPropertyValue", GUIDs::Class::CPCADataPropertyValue},
    {"Class::CParamsMappingTable", GUIDs::Class::CParamsMappingTable},
    {"Class::CMIDIRoutingTable", GUIDs::Class::CMIDIRoutingTable},
    {"Class::CVSTPluginPropertyLoader", GUIDs::Class::CVSTPluginPropertyLoader},
    {"Class::CVSTPluginPropertyValue", GUIDs::Class::CVSTPluginPropertyValue},
    {"Class::CVST3PluginPropertyLoader", GUIDs::Class::CVST3PluginPropertyLoader},
    {"Class::CVST3PluginPropertyValue", GUIDs::Class::CVST3PluginPropertyValue},
    {"Class::CConstant", GUIDs::Class::CConstant},
    {"Class::CSweptValues", GUIDs::Class::CSweptValues},
    {"Class::CSweptCurvesFunction", GUIDs::Class::CSweptCurvesFunction},
    {"Class::CConstantsCombination", GUIDs::Class::CConstantsCombination},
    {"Class::CConstantComposition", GUIDs::Class::CConstantComposition},
    {"Class::CFunctionsCombination", GUIDs::Class::CFunctionsCombination},
    {"Class::CFunctionsComposition", GUIDs::Class::CFunctionsComposition},
    {"Class::CFunctionProxy", GUIDs::Class::CFunctionProxy},
    {"Class::CBinaryFunctionsCombination", GUIDs::Class::CBinaryFunctionsCombination},
    {"Class::CBinaryFunctionComposition", GUIDs::Class::CBinaryFunctionComposition},
    {"Class::CBinaryFunctionProxy", GUIDs::Class::CBinaryFunctionProxy},
    {"Class::CBiquadGain", GUIDs::Class::CBiquadGain},
    {"Class::CBiquadPhaseShift", GUIDs::Class::CBiquadPhaseShift},
    {"Class::CFilterCascadeGainResponse", GUIDs::Class::CFilterCascadeGainResponse},
    {"Class::CMonoQuadGain", GUIDs::Class::CMonoQuadGain},
    {"Class::CMonoQuadPhaseShift", GUIDs::Class::CMonoQuadPhaseShift},
    {"Class::GenericPropertyValueWrapperBinaryFunction", GUIDs::Class::GenericPropertyValueWrapperBinaryFunction},
    {"Class::GenericPropertyValueWrapperFunction", GUIDs::Class::GenericPropertyValueWrapperFunction},
    {"Class::CDSPStatePropertyValue", GUIDs::Class::CDSPStatePropertyValue},
    {"Function::Abs", GUIDs::Function::Abs},
    {"Function::Ceil", GUIDs::Function::Ceil},
    {"Function::Cos", GUIDs::Function::Cos},
    {"Function::Cosh", GUIDs::Function::Cosh},
    {"Function::Exp", GUIDs::Function::Exp},
    {"Function::Floor", GUIDs::Function::Floor},
    {"Function::FromdB", GUIDs::Function::FromdB},
    {"Function::Identity", GUIDs::Function::Identity},
    {"Function::Log", GUIDs::Function::Log},
    {"Function::Negate", GUIDs::Function::Negate},
    {"Function::NormExp1", GUIDs::Function::NormExp1},
    {"Function::NormExp2", GUIDs::Function::NormExp2},
    {"Function::NormExp3", GUIDs::Function::NormExp3},
    {"Function::NormExp", GUIDs::Function::NormExp},
    {"Function::NormLog1", GUIDs::Function::NormLog1},
    {"Function::NormLog2", GUIDs::Function::NormLog2},
    {"Function::NormLog3", GUIDs::Function::NormLog3},
    {"Function::NormLog", GUIDs::Function::NormLog},
    {"Function::NormSymSquare", GUIDs::Function::NormSymSquare},
    {"Function::NormSymSquareRoot", GUIDs::Function::NormSymSquareRoot},
    {"Function::Not", GUIDs::Function::Not},
    {"Function::Round", GUIDs::Function::Round},
    {"Function::SignedSquare", GUIDs::Function::SignedSquare},
    {"Function::SignedSquareRoot", GUIDs::Function::SignedSquareRoot},
    {"Function::Sin", GUIDs::Function::Sin},
    {"Function::Sinh", GUIDs::Function::Sinh},
    {"Function::Square", GUIDs::Function::Square},
    {"Function::SquareRoot", GUIDs::Function::SquareRoot},
    {"Function::Tan", GUIDs::Function::Tan},
    {"Function::Tanh", GUIDs::Function::Tanh},
    {"Function::TodB", GUIDs::Function::TodB},
    {"BinaryFunction::And", GUIDs::BinaryFunction::And},
    {"BinaryFunction::Average", GUIDs::BinaryFunction::Average},
    {"BinaryFunction::BitValue", GUIDs::BinaryFunction::BitValue},
    {"BinaryFunction::Difference", GUIDs::BinaryFunction::Difference},
    {"BinaryFunction::Distance", GUIDs::BinaryFunction::Distance},
    {"BinaryFunction::Division", GUIDs::BinaryFunction::Division},
    {"BinaryFunction::Equality", GUIDs::BinaryFunction::Equality},
    {"BinaryFunction::GreaterThan", GUIDs::BinaryFunction::GreaterThan},
    {"BinaryFunction::GreaterThanEqual", GUIDs::BinaryFunction::GreaterThanEqual},
    {"BinaryFunction::LowerThan", GUIDs::BinaryFunction::LowerThan},
    {"BinaryFunction::LowerThanEqual", GUIDs::BinaryFunction::LowerThanEqual},
    {"BinaryFunction::Max", GUIDs::BinaryFunction::Max},
    {"BinaryFunction::Min", GUIDs::BinaryFunction::Min},
    {"BinaryFunction::Module", GUIDs::BinaryFunction::Module},
    {"BinaryFunction::Modulo", GUIDs::BinaryFunction::Modulo},
    {"BinaryFunction::NotEqual", GUIDs::BinaryFunction::NotEqual},
    {"BinaryFunction::Or", GUIDs::BinaryFunction::Or},
    {"BinaryFunction::Power", GUIDs::BinaryFunction::Power},
    {"BinaryFunction::Product", GUIDs::BinaryFunction::Product},
    {"BinaryFunction::Sum", GUIDs::BinaryFunction::Sum},
    {"BinaryFunction::X", GUIDs::BinaryFunction::X},
    {"BinaryFunction::Y", GUIDs::BinaryFunction::Y},
    {"FunctionsOperation::Sum", GUIDs::FunctionsOperation::Sum},
    {"FunctionsOperation::Product", GUIDs::FunctionsOperation::Product},
    {"FunctionsOperation::Difference", GUIDs::FunctionsOperation::Difference},
    {"FunctionsOperation::Division", GUIDs::FunctionsOperation::Division},
    {"TypeGUID::ICaptureParam", GUIDs::TypeGUID::ICaptureParam},
    {"TypeGUID::ICaptureCurve", GUIDs::TypeGUID::ICaptureCurve},
    {"TypeGUID::ICaptureSurface", GUIDs::TypeGUID::ICaptureSurface},
    {"TypeGUID::ICaptureString", GUIDs::TypeGUID::ICaptureString},
    {"TypeGUID::ICaptureCustomProperty", GUIDs::TypeGUID::ICaptureCustomProperty},
    {"TypeGUID::IConstCaptureParam", GUIDs::TypeGUID::IConstCaptureParam},
    {"TypeGUID::IConstCaptureCurve", GUIDs::TypeGUID::IConstCaptureCurve},
    {"TypeGUID::IConstCaptureSurface", GUIDs::TypeGUID::IConstCaptureSurface},
    {"TypeGUID::IConstCaptureString", GUIDs::TypeGUID::IConstCaptureString},
    {"TypeGUID::IConstCaptureCustomProperty", GUIDs::TypeGUID::IConstCaptureCustomProperty},
    {"TypeGUID::IConstParamInfo", GUIDs::TypeGUID::IConstParamInfo},
    {"TypeGUID::IConstObjectInfo", GUIDs::TypeGUID::IConstObjectInfo},
    {"TypeGUID::IConstAction", GUIDs::TypeGUID::IConstAction},
    {"TypeGUID::IEventProvider", GUIDs::TypeGUID::IEventProvider},
    {"TypeGUID::IConstCollection", GUIDs::TypeGUID::IConstCollection},
    {"TypeGUID::ICollection", GUIDs::TypeGUID::ICollection},
    {"TypeGUID::IConstObjectsGroup", GUIDs::TypeGUID::IConstObjectsGroup},
    {"TypeGUID::IObjectsGroup", GUIDs::TypeGUID::IObjectsGroup},
    {"TypeGUID::IDynamicObject", GUIDs::TypeGUID::IDynamicObject},
    {"TypeGUID::ISkinModel", GUIDs::TypeGUID::ISkinModel},
};

// Accepts the form {8-4-4-4-12}, which makes 32 hex digits, 4 dashes and 2 braces, 38 characters
// in all. Digits may be in either case, and their values are not judged.
// "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}" passes, with its lower-case c at index 18; the same
// text without braces has 36 characters and fails.
bool IsWellFormed(const char* guid)
{
    // The length has to be tested first: the || stops there for a shorter text, so guid[37] is
    // read only when it exists.
    if (std::strlen(guid) != 38 || guid[0] != '{' || guid[37] != '}')
        return false;
    // Indices 0 and 37 are the braces checked above, which leaves 1 to 36 for digits and dashes.
    for (int i = 1; i < 37; ++i)
    {
        // The groups fill indices 1-8, 10-13, 15-18, 20-23 and 25-36, so the dashes fall at 9, 14,
        // 19 and 24.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        // The condition asks whether the character is wrong for its place: at index 9 anything but
        // a dash fails, while at index 10 a dash fails because it is no hex digit. The cast is
        // needed because isxdigit is undefined for negative char values.
        if (dash ? guid[i] != '-' : !std::isxdigit(static_cast<unsigned char>(guid[i])))
            return false;
    }
    return true;
}

TEST(TypeGUIDs, EveryTextIsABracedGUIDOf38Characters)
{
    // EXPECT_TRUE does not end the test, so one run reports every malformed row, with its name and
    // text.
    for (const auto& entry : kAllGUIDs)
        EXPECT_TRUE(IsWellFormed(entry.guid)) << entry.name << ": " << entry.guid;
}

// Two constants share a text only where one type is both class and interface
// of its pair; any other repeat would let one class be created as another.
TEST(TypeGUIDs, NoTwoTypesShareAText)
{
    // Keyed by std::string so that contents are compared; const char* keys would compare addresses
    // and miss equal texts stored in two places. Texts that differ only in letter case count as
    // different here, just as the factories treat them.
    std::map<std::string, const char*> firstName;
    for (const auto& entry : kAllGUIDs)
    {
        // On a repeated text emplace inserts nothing and returns the entry already there, so the
        // map keeps the name that came first in the list.
        const auto inserted = firstName.emplace(entry.guid, entry.name);
        // The iterator is valid in both outcomes, which lets the message name the earlier
        // constant. If Class::Char carried the text of Class::CDataBuffer, it would read
        // "Class::Char repeats Class::CDataBuffer". A third use of the text would be reported
        // against that same first name.
        EXPECT_TRUE(inserted.second) << entry.name << " repeats " << inserted.first->second;
    }
}

// Factories match GUIDs by exact text, so tidying the letter case of a constant would make it a
// different key. IsWellFormed takes both cases and the uniqueness test would still pass, which
// leaves this comparison with literals to notice.
TEST(TypeGUIDs, LetterCaseIsKeptAsWritten)
{
    // Mixed case on purpose of the check: "421c" is lower case among upper-case groups, and
    // writing it as "421C" would fail here.
    EXPECT_STREQ(GUIDs::Interface::IFunction, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}");
    EXPECT_STREQ(GUIDs::Class::CDataBuffer, "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}");
    // A type name and not a GUID, so it has no row in the list above, where its length alone would
    // fail the check. The qualifier is part of the text.
    EXPECT_STREQ(GUIDs::TypeName::IDynamicObject, "Runtime::IDynamicObject");
}

} // namespace
