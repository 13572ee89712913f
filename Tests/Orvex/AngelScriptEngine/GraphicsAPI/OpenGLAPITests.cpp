/*
 * Checks the "OpenGL" script namespace: which type names, constants and functions are registered,
 * which calls compile, and what they do with and without a current context. The base suite runs
 * under both calling conventions, the two derived suites under the native one. In the context
 * tests a script changes GL state and the test reads it back with its own GL calls, which works
 * because both run on the thread where SetUp made the context current.
 */
#include "Orvex/AngelScriptEngine/ScriptEngineFixture.h"
#include "Platform/GL/EGLDevice.h"
#include "Platform/GL/IGLContext.h"

#include <GL/gl.h>
#include <angelscript.h>

#include <array>
#include <memory>
#include <string>

namespace OrvexTest
{
namespace
{

class OpenGLAPITest : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        ScriptEngineTest::SetUp();
        ASSERT_TRUE(engine.RequireNamespace("OpenGL"));
    }

    // Only compiles the body and never runs it, so GL calls can be tried with no context current.
    // Messages go to a local log, which keeps expected compile errors out of the fixture's log
    // that Check prints on failure.
    bool Compiles(const std::string& body)
    {
        Orvex::CoreUtilities::CMemMessageLog quiet;
        std::unique_ptr<Orvex::AngelScriptEngine::IASScript> script(engine.CompileFunction(body.c_str(), &quiet));
        return script != nullptr;
    }

    // The parameter is true for the generic convention, hence the negation.
    bool Native() const { return !GetParam(); }
};

TEST_P(OpenGLAPITest, TypeNamesConstantsAndFunctionsAreRegistered)
{
    AngelScript::asIScriptEngine& script = *engine.GetScriptEngine();
    int typedefs = 0;
    // rfind with position 0 can match only at the start, so this is a prefix test. The counts in
    // this test are exact: a registration added to or dropped from the namespace must change them
    // too.
    for (AngelScript::asUINT index = 0; index < script.GetTypedefCount(); ++index)
        typedefs += std::string(script.GetTypedefByIndex(index)->GetName()).rfind("GL", 0) == 0 ? 1 : 0;
    EXPECT_EQ(typedefs, 14);
    int constants = 0;
    for (AngelScript::asUINT index = 0; index < script.GetGlobalPropertyCount(); ++index)
    {
        const char* name = nullptr;
        bool isConst = false;
        script.GetGlobalPropertyByIndex(index, &name, nullptr, nullptr, &isConst);
        if (std::string(name).rfind("GL_", 0) == 0)
        {
            ++constants;
            EXPECT_TRUE(isConst) << name;
        }
    }
    EXPECT_EQ(constants, 572);
    int functions = 0;
    for (AngelScript::asUINT index = 0; index < script.GetGlobalFunctionCount(); ++index)
        functions += std::string(script.GetGlobalFunctionByIndex(index)->GetName()).rfind("gl", 0) == 0 ? 1 : 0;
    EXPECT_EQ(functions, Native() ? 187 : 0);
    if (Native())
    {
        // The lookup is written with the alias names, while the printed declaration shows the
        // types behind them: GLint as int and GLushort as uint16. The last true asks for the
        // parameter names as well.
        AngelScript::asIScriptFunction* stipple = script.GetGlobalFunctionByDecl("void glLineStipple(GLint, GLushort)");
        ASSERT_NE(stipple, nullptr);
        EXPECT_STREQ(stipple->GetDeclaration(true, false, true), "void glLineStipple(int factor, uint16 pattern)");
        EXPECT_NE(script.GetGlobalFunctionByDecl("GLboolean glIsTexture(GLuint)"), nullptr);
        EXPECT_NE(script.GetGlobalFunctionByDecl("GLint glRenderMode(GLenum)"), nullptr);
    }
}

TEST_P(OpenGLAPITest, ConstantsCarryTheirOldValues)
{
    // One snippet proves both presence and value: an unregistered name would stop it from
    // compiling, and a single wrong value makes the whole && chain false.
    EXPECT_TRUE(Check("return GL_LOGIC_OP == 0x0BF1 && GL_INDEX_LOGIC_OP == GL_LOGIC_OP"
                      " && GL_TEXTURE_COMPONENTS == 0x1003 && GL_TEXTURE_INTERNAL_FORMAT == 0x1003"
                      " && GL_ALL_ATTRIB_BITS == 0xFFFFF && GL_CLIENT_ALL_ATTRIB_BITS == 0xFFFFFFFF"
                      " && GL_TRUE == 1 && GL_FALSE == 0 && GL_VERSION_1_1 == 1 && GL_T4F_C4F_N3F_V4F == 0x2A2D"
                      " && GL_EDGE_FLAG_ARRAY_POINTER_EXT == 0x8093 && GL_BGRA_EXT == 0x80E1"
                      " && GL_COLOR_INDEX16_EXT == 0x80E7 && GL_SCISSOR_BIT == 0x80000;"));
    // These two names must stay unregistered, under either convention.
    EXPECT_FALSE(Compiles("GLenum e = GL_COLOR_TABLE_FORMAT_EXT;"));
    EXPECT_FALSE(Compiles("GLenum e = GL_DOUBLE_EXT;"));
    EXPECT_FALSE(Compiles("GL_TRUE = 0;")) << "constants are read-only";
}

TEST_P(OpenGLAPITest, OnlyScalarFunctionsCompile)
{
    // Expecting Native() tests both sides: the calls compile natively, and under the generic
    // convention the same text must be refused.
    EXPECT_EQ(Compiles("glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE); glDepthMask(GL_TRUE);"
                       "glPushAttrib(GL_ALL_ATTRIB_BITS); glPopAttrib();"),
              Native());
    EXPECT_EQ(Compiles("glVertex3d(1, 2, 3); glTexCoord2d(0, 1); glRasterPos3i(1, 2, 3); glIndexd(2);"), Native());
    EXPECT_EQ(Compiles("glEnd();"), Native());
    // Types and constants do not depend on the convention, so this line has to compile under both.
    EXPECT_TRUE(Compiles("GLenum t = GL_TRUE; GLbitfield b = GL_COLOR_BUFFER_BIT;"));
    // Refused under both conventions. Not every function with an array is, though: glLightfv and
    // its relatives exist natively and are run by the tests below.
    for (const char* call : {"glGetFloatv(GL_LINE_WIDTH, array<float>(1));", "glMultMatrixf(array<float>(16));",
                             "glTexImage2D(GL_TEXTURE_2D, 0, 4, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0);",
                             "glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 0);", "glGenTextures(1, 0);",
                             "glGetString(GL_VENDOR);"})
        EXPECT_FALSE(Compiles(call)) << call;
}

// The generic convention registers no GL function: these run natively only.
class OpenGLNativeTest : public OpenGLAPITest
{
};

// Passes when the script reaches its final return. The value of glGetError is dropped, since
// without a context it says nothing useful.
TEST_P(OpenGLNativeTest, WithNoContextCurrentCallsReturn)
{
    EXPECT_TRUE(Check("glClearColor(1, 0, 0, 1); glClear(GL_COLOR_BUFFER_BIT); glBegin(GL_QUADS);"
                      "glVertex2f(0, 0); glEnd(); glLightfv(GL_LIGHT0, GL_DIFFUSE, array<float> = {1, 1, 1, 1});"
                      "glGetError(); return true;"));
}

class OpenGLContextTest : public OpenGLNativeTest
{
protected:
    // Opens a device and makes a 16x16 offscreen context current. Without a device the test is
    // skipped, not failed; googletest still calls TearDown then, which is why that checks
    // m_context for null.
    void SetUp() override
    {
        OpenGLNativeTest::SetUp();
        std::string why;
        m_device = Platform::GL::EGLDevice::Open(&why);
        if (!m_device)
            GTEST_SKIP() << "no EGL device on this machine: " << why;
        Platform::GL::GLPixelFormat format;
        ASSERT_TRUE(m_device->ChooseFormat(Platform::GL::PlainFormatRequest(), format));
        m_context = m_device->CreateOffscreenContext(format, 16, 16);
        ASSERT_TRUE(m_context);
        ASSERT_TRUE(m_context->MakeCurrent());
    }

    void TearDown() override
    {
        // The context is released while it still exists, then destroyed before the device that
        // created it.
        if (m_context)
            m_context->ReleaseCurrent();
        m_context.reset();
        m_device.reset();
        OpenGLNativeTest::TearDown();
    }

    // Asks GL directly for the diffuse colour of light 0, so the check does not rest on the script
    // bindings being tested.
    std::array<GLfloat, 4> Diffuse() const
    {
        std::array<GLfloat, 4> values{};
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, values.data());
        return values;
    }

    std::unique_ptr<Platform::GL::EGLDevice> m_device;
    std::unique_ptr<Platform::GL::IGLContext> m_context;
};

TEST_P(OpenGLContextTest, AScriptsClearReadsBack)
{
    ASSERT_TRUE(Check("glClearColor(1, 0, 0, 1); glClear(GL_COLOR_BUFFER_BIT); glFinish();"
                      "return glGetError() == GL_NO_ERROR;"));
    // The pixel at (8, 8) lies well inside the 16x16 surface, and the clear colour (1, 0, 0, 1)
    // reads back as bytes 255, 0, 0, 255.
    std::array<unsigned char, 4> pixel{};
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel, (std::array<unsigned char, 4>{255, 0, 0, 255}));
}

TEST_P(OpenGLContextTest, VectorFormsCheckTheArrayLength)
{
    ASSERT_TRUE(Check("glLightfv(GL_LIGHT0, GL_DIFFUSE, array<GLfloat> = {0.5, 0.25, 0, 1}); return true;"));
    // These fractions are exact in binary, so comparing the floats for equality is sound.
    const std::array<GLfloat, 4> set = {0.5f, 0.25f, 0.0f, 1.0f};
    EXPECT_EQ(Diffuse(), set);

    // GL_DIFFUSE takes four values, so three and none are both too short. The log is cleared each
    // round so that the message found belongs to this call, and the old colour must survive the
    // refused one.
    for (const char* shortArray : {"array<GLfloat> = {1, 1, 1}", "array<GLfloat>()"})
    {
        log.Clear();
        EXPECT_FALSE(engine.Execute((std::string("glLightfv(GL_LIGHT0, GL_DIFFUSE, ") + shortArray + ");").c_str(),
                                    &log))
            << shortArray;
        EXPECT_NE(AllMessages().find("Index out of bounds"), std::string::npos) << AllMessages();
        EXPECT_EQ(Diffuse(), set) << "unchanged";
    }
    log.Clear();
    // GL_SPOT_DIRECTION takes three values and gets two. With the parameter name 0x9999 a
    // three-element array has to fail the script as well.
    EXPECT_FALSE(engine.Execute("glLightiv(GL_LIGHT0, GL_SPOT_DIRECTION, array<GLint> = {1, 2});", &log));
    EXPECT_FALSE(engine.Execute("glMaterialfv(GL_FRONT, 0x9999, array<GLfloat> = {1, 2, 3});", &log));

    // The length needed follows from the parameter name, not from the function: one value for the
    // exponent and the shininess, three for the spot direction, four for the ambient colour.
    ASSERT_TRUE(Check("glLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, array<GLfloat> = {7});"
                      "glMaterialiv(GL_FRONT, GL_SHININESS, array<GLint> = {9});"
                      "glMaterialfv(GL_FRONT, GL_AMBIENT, array<GLfloat> = {0.1, 0.2, 0.3, 0.4});"
                      "glLightiv(GL_LIGHT1, GL_SPOT_DIRECTION, array<GLint> = {0, 0, 1}); return true;"));
    GLfloat exponent = 0;
    glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &exponent);
    EXPECT_EQ(exponent, 7.0f);
    GLint shininess = 0;
    glGetMaterialiv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 9);
}

HALVANE_BOTH_CONVENTIONS(OpenGLAPITest);
// Natively only: under the generic convention the snippets would not compile and Check would fail.
// A derived suite needs its own instantiation and does not repeat the tests of its base.
INSTANTIATE_TEST_SUITE_P(Conventions, OpenGLNativeTest, ::testing::Values(false), ::OrvexTest::ConventionName);
INSTANTIATE_TEST_SUITE_P(Conventions, OpenGLContextTest, ::testing::Values(false), ::OrvexTest::ConventionName);

} // namespace
} // namespace OrvexTest
