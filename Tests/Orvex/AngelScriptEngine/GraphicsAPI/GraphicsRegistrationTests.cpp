/*
 * Fixes what the script engine holds once the graphics and OpenGL namespaces have been requested:
 * type flags and sizes, the exact set of graphics functions, and a few constants. Registration
 * happens on request through RequireNamespace, so each test asks for a namespace before it looks.
 * The default namespace is state of the engine that lookups and registration share, so tests that
 * change it set it again before they run a script.
 */
#include "Orvex/AngelScriptEngine/ScriptEngineFixture.h"

#include <angelscript.h>

#include <set>
#include <string>

namespace OrvexTest
{
namespace
{

class GraphicsRegistrationTest : public ScriptEngineTest
{
protected:
    AngelScript::asIScriptEngine& Script() { return *engine.GetScriptEngine(); }

    // The set makes the result independent of registration order. The declarations carry parameter
    // names but leave out the namespace.
    std::set<std::string> FunctionsIn(const char* nameSpace)
    {
        std::set<std::string> declarations;
        for (AngelScript::asUINT index = 0; index < Script().GetGlobalFunctionCount(); ++index)
        {
            AngelScript::asIScriptFunction* function = Script().GetGlobalFunctionByIndex(index);
            // Only an exact match counts, so functions in a nested namespace are not collected.
            if (std::string(function->GetNamespace()) == nameSpace)
                declarations.insert(function->GetDeclaration(true, false, true));
        }
        return declarations;
    }
};

TEST_P(GraphicsRegistrationTest, GraphicsTypesKeepTheirFlagsSizesAndDeclarations)
{
    ASSERT_TRUE(engine.RequireNamespace("Ov::Graphics"));
    struct TypeCase
    {
        const char* name;
        AngelScript::asQWORD flags;
        int size;
    };
    // The first two are value types and have a size in bytes; the rest are reference types,
    // expected to report 0.
    const TypeCase types[] = {
        {"XYCoordinates", 0x2010A, 16}, {"Rectangle", 0x10A, 32},     {"Bitmap", 1, 0},
        {"Context", 1, 0},              {"DrawPattern", 1, 0},         {"GradientDrawPattern", 1, 0},
        {"DrawSettings", 0x40001, 0},   {"DrawPath", 0x40001, 0},      {"DrawTransform", 0x40001, 0},
        {"DrawPatternSelect", 0x40001, 0}, {"DrawPatternFactory", 0x40001, 0}, {"DrawFont", 0x40001, 0},
    };
    // Lookup by name starts from the default namespace, so it is switched for the loop and changed
    // again afterwards.
    Script().SetDefaultNamespace("Ov::Graphics");
    for (const TypeCase& type : types)
    {
        AngelScript::asITypeInfo* info = Script().GetTypeInfoByName(type.name);
        ASSERT_NE(info, nullptr) << type.name;
        // Only the low 20 bits are compared, so higher bits do not matter.
        EXPECT_EQ(info->GetFlags() & 0xFFFFF, type.flags) << type.name;
        EXPECT_EQ(static_cast<int>(info->GetSize()), type.size) << type.name;
    }
    Script().SetDefaultNamespace("");
    // As the engine writes them back (its own spacing of default values).
    const std::set<std::string> expected = {
        "Bitmap@ LoadImageFile(const string&inout filePath)",
        "bool SaveImageFile(const Bitmap&inout bmp, const string&inout filePath)",
        "Bitmap@ CreateBitmap(int width, int height, EPixelFormat format = Ov :: Graphics :: k32Bits)",
        "Context@ GetCurrentContext()",
    };
    // Whole sets are compared, so an extra function fails the test just as a missing or altered
    // one does.
    EXPECT_EQ(FunctionsIn("Ov::Graphics"), expected);
    EXPECT_TRUE(Check("return Ov::Graphics::kDrawOpOver == 2 && Ov::Graphics::kDrawOpXor == 11"
                      " && Ov::Graphics::kDrawOpAdd == 12 && Ov::Graphics::kFilterGaussian == 5"
                      " && Ov::Graphics::k8Bits == 8 && Ov::Graphics::kTextAsTypographicLine == 1;"));
}

TEST_P(GraphicsRegistrationTest, ASecondRequestRegistersNothing)
{
    for (const char* name : {"Ov::Graphics", "OpenGL"})
    {
        ASSERT_TRUE(engine.RequireNamespace(name));
        // The counts are taken after the first request, so any growth comes from the second, which
        // must still return true.
        const AngelScript::asUINT functions = Script().GetGlobalFunctionCount();
        const AngelScript::asUINT properties = Script().GetGlobalPropertyCount();
        const AngelScript::asUINT types = Script().GetObjectTypeCount();
        EXPECT_TRUE(engine.RequireNamespace(name));
        EXPECT_EQ(Script().GetGlobalFunctionCount(), functions) << name;
        EXPECT_EQ(Script().GetGlobalPropertyCount(), properties) << name;
        EXPECT_EQ(Script().GetObjectTypeCount(), types) << name;
    }
}

TEST_P(GraphicsRegistrationTest, RegistrarsPutBackTheDefaultNamespace)
{
    // A default that neither registrar uses as its own target would reveal one that fails to
    // restore it.
    Script().SetDefaultNamespace("Outer");
    ASSERT_TRUE(engine.RequireNamespace("Ov::Graphics"));
    EXPECT_STREQ(Script().GetDefaultNamespace(), "Outer");
    ASSERT_TRUE(engine.RequireNamespace("OpenGL"));
    EXPECT_STREQ(Script().GetDefaultNamespace(), "Outer");
    Script().SetDefaultNamespace("");
    // OpenGL's names went to the global namespace nonetheless.
    EXPECT_TRUE(Check("return GL_TRUE == 1 && Ov::Graphics::kExtendPad == 3;"));
}

HALVANE_BOTH_CONVENTIONS(GraphicsRegistrationTest);

} // namespace
} // namespace OrvexTest
