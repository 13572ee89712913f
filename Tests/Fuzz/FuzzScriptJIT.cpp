// libFuzzer entry comparing the script JIT with AngelScript's own virtual
// machine: the input becomes a script of numeric locals and globals, an
// array with indices possibly out of range, a possibly null handle,
// arithmetic, conversions, comparisons, branches, loops, math calls and
// calls of a script function that runs straight through. Both
// engines run it, a line callback aborts either after a fixed count, and
// every global, the way the run ended and any exception must match.
#include "Platform/AngelScriptJIT/JITTestEngine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

using OrvexTest::JITTestEngine;

// Turns the input into a series of small choices. The reader never fails: once the bytes run out,
// each further choice is 0.
class CByteReader
{
public:
    CByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    // Reduces one byte to 0..range-1: byte 200 with range 9 gives 200 % 9 = 2. Since spent input
    // gives 0, and choice 0 in Expression is a plain local, an expression cut short closes
    // quickly.
    unsigned Next(unsigned range)
    {
        const unsigned value = m_position < m_size ? m_data[m_position] : 0;
        ++m_position;
        // A range of 0 gives 0 instead of dividing by zero, though the byte is still used up.
        return range == 0 ? 0 : value % range;
    }
    bool AtEnd() const { return m_position >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// The three tables share one index, the type number 0 to 4, so a new type needs an entry at the
// same place in each. A local's name is its letter plus 0 or 1: type 3, index 1 is "f1".
const char* const kTypes[] = {"int", "uint", "int64", "float", "double"};
const char* const kLocals[] = {"i", "u", "l", "f", "d"};
// Each row needs four entries because Expression picks with Next(4). The rows lean on edge values,
// such as the largest int, uint and int64, and the highest shift counts, 31 and 63.
const char* const kConstants[][4] = {{"0", "1", "-7", "2147483647"},
                                     {"0", "3", "4294967295", "31"},
                                     {"0", "-1", "9223372036854775807", "63"},
                                     {"0.0f", "-1.5f", "3e38f", "1e-38f"},
                                     {"0.0", "-0.0", "1e300", "0.1"}};

bool IsIntegral(int type)
{
    // Relies on int, uint and int64 being the first three entries of kTypes.
    return type < 3;
}

class CScriptMaker
{
public:
    explicit CScriptMaker(CByteReader& bytes) : m_bytes(bytes) {}

    // Builds an expression of the given type as text. Operands are made by recursion with depth +
    // 1.
    std::string Expression(int type, int depth)
    {
        // From depth 3 on only the leaf choices 0 to 2 remain, which bounds the recursion whatever
        // the input holds.
        const unsigned choice = depth >= 3 ? m_bytes.Next(3) : m_bytes.Next(9);
        const std::string t = kTypes[type];
        switch (choice)
        {
        case 0: return std::string(kLocals[type]) + std::to_string(m_bytes.Next(2));
        case 1: return kConstants[type][m_bytes.Next(4)];
        case 2:
        {
            const int other = static_cast<int>(m_bytes.Next(5));
            return t + "(" + kLocals[other] + std::to_string(m_bytes.Next(2)) + ")";
        }
        case 3:
        case 4:
        {
            // Bit operators and shifts exist only in the integral list. Nothing keeps a right
            // operand from being 0, so division by zero is among the cases compared.
            static const char* const integral[] = {"+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>"};
            static const char* const floating[] = {"+", "-", "*", "/", "%"};
            const char* op = IsIntegral(type) ? integral[m_bytes.Next(10)] : floating[m_bytes.Next(5)];
            // A shift count is a uint expression whatever the left type is, and it is not limited
            // to the type's width. Testing the first character is enough, since only the shifts
            // begin with '<' or '>'.
            const std::string right =
                (op[0] == '<' || op[0] == '>') ? "uint(" + Expression(1, depth + 1) + ")" : Expression(type, depth + 1);
            return "(" + Expression(type, depth + 1) + " " + op + " " + right + ")";
        }
        case 5:
            // In brackets: "--x" would be a decrement.
            return (IsIntegral(type) && m_bytes.Next(2) ? "~(" : "-(") + Expression(type, depth + 1) + ")";
        case 6:
            // An integer takes a double expression here, so values far out of its range, such as
            // 1e300, reach the conversion.
            if (IsIntegral(type))
                return t + "(" + Expression(4, depth + 1) + ")";
            {
                static const char* const unary[] = {"sqrt", "sin", "abs", "floor", "cos", "ceil"};
                if (m_bytes.Next(4) == 0)
                    return "pow(" + Expression(type, depth + 1) + ", " + Expression(type, depth + 1) + ")";
                return std::string(unary[m_bytes.Next(6)]) + "(" + Expression(type, depth + 1) + ")";
            }
        // The uint conversion keeps a negative index from staying negative. The array has four
        // elements, so results 4 and 5 are out of range: 7 % 6 = 1 reads an element, 10 % 6 = 4
        // does not.
        case 7: return t + "(arr[uint(" + Expression(0, depth + 1) + ") % 6])";
        // The handle is null unless run() began by setting it, so both forms can raise a null
        // access. Once set, it refers to arr itself and sees writes made there.
        default: return m_bytes.Next(2) ? t + "(h[uint(" + Expression(0, depth + 1) + ") % 5])" : t + "(h.length())";
        }
    }

    std::string Condition()
    {
        static const char* const compares[] = {"<", "<=", ">", ">=", "==", "!="};
        const int type = static_cast<int>(m_bytes.Next(5));
        return Expression(type, 1) + " " + compares[m_bytes.Next(6)] + " " + Expression(type, 1);
    }

    std::string Statement(int depth)
    {
        // At depth 2 a statement is a plain assignment, so blocks nest at most two deep. Choices 0
        // and 5 both end in the default case.
        const unsigned choice = depth >= 2 ? 0 : m_bytes.Next(7);
        const int type = static_cast<int>(m_bytes.Next(5));
        const std::string target = std::string(kLocals[type]) + std::to_string(m_bytes.Next(2));
        switch (choice)
        {
        case 1:
            return "if (" + Condition() + ") { " + Statement(depth + 1) + " } else { " + Statement(depth + 1) + " }";
        // The counter carries the depth in its name, so a loop inside another uses k1 beside k0.
        case 2:
            return "for (int k" + std::to_string(depth) + " = 0; k" + std::to_string(depth) + " < " +
                   std::to_string(m_bytes.Next(40)) + "; ++k" + std::to_string(depth) + ") { " + Statement(depth + 1) +
                   " }";
        // The condition may never turn false; the line callback then ends the run.
        case 3: return "while (" + Condition() + ") { " + Statement(depth + 1) + " }";
        case 4: return "arr[uint(" + Expression(0, 1) + ") % 6] = " + Expression(4, 1) + ";";
        case 6:
            // The index passed can be 4 or 5, past the end of the array.
            return "d" + std::to_string(m_bytes.Next(2)) + " = step(uint(" + Expression(0, 1) + ") % 6, " +
                   Expression(4, 1) + ");";
        default: return target + " = " + Expression(type, 0) + ";";
        }
    }

    // A function that runs straight through, called from run(): its own
    // locals under the same names, writes to globals and to the array at its
    // index argument (unchanged) or elsewhere, past the end or not.
    std::string Step()
    {
        // Parameters c and x seed u0 and d0; the other locals start from the globals, for example
        // i0 from gi0. Nothing generated assigns to c.
        std::string code = "double step(uint c, double x) {\n";
        for (int type = 0; type < 5; ++type)
            for (int index = 0; index < 2; ++index)
                code += std::string(kTypes[type]) + " " + kLocals[type] + std::to_string(index) + " = " +
                        (type == 1 && index == 0   ? std::string("c")
                         : type == 4 && index == 0 ? std::string("x")
                                                   : "g" + std::string(kLocals[type]) + std::to_string(index)) +
                        ";\n";
        const unsigned count = m_bytes.Next(6);
        for (unsigned k = 0; k < count; ++k)
        {
            const int type = static_cast<int>(m_bytes.Next(5));
            const std::string name = kLocals[type] + std::to_string(m_bytes.Next(2));
            switch (m_bytes.Next(4))
            {
            case 0: code += "arr[c] = " + Expression(4, 1) + ";\n"; break;
            case 1: code += "arr[uint(" + Expression(0, 1) + ") % 6] = " + Expression(4, 1) + ";\n"; break;
            case 2: code += "g" + name + " = " + Expression(type, 1) + ";\n"; break;
            default: code += name + " = " + Expression(type, 1) + ";\n"; break;
            }
        }
        // The final arr[c] makes a call with c of 4 or 5 raise an exception even if no statement
        // touched the array.
        return code + "return " + Expression(4, 1) + " + arr[c];\n}\n";
    }

    std::string Script()
    {
        std::string code = "int gi0 = 5, gi1 = -3; uint gu0 = 7, gu1 = 0; int64 gl0 = 1, gl1 = -9000000000;"
                           " float gf0 = 0.5f, gf1 = -2.25f; double gd0 = 1.5, gd1 = -0.0;"
                           " array<double> arr = {1, -2, 3.5, 0}; array<double>@ h;\n";
        // Step must be generated first, as it takes its bytes before run() does.
        code += Step() + "void run() {\n";
        code += m_bytes.Next(2) ? "@h = arr;\n" : "\n";
        for (int type = 0; type < 5; ++type)
            for (int index = 0; index < 2; ++index)
                code += std::string(kTypes[type]) + " " + kLocals[type] + std::to_string(index) + " = g" +
                        kLocals[type] + std::to_string(index) + ";\n";
        // Stops at twelve top-level statements or when the input is used up, whichever comes
        // first.
        for (int count = 0; count < 12 && !m_bytes.AtEnd(); ++count)
            code += Statement(0) + "\n";
        // Copies the locals back so that their values show in the globals. An exception or abort
        // skips this part, leaving only what step() wrote.
        for (int type = 0; type < 5; ++type)
            for (int index = 0; index < 2; ++index)
                code += std::string("g") + kLocals[type] + std::to_string(index) + " = " + kLocals[type] +
                        std::to_string(index) + ";\n";
        return code + "}\n";
    }

private:
    CByteReader& m_bytes;
};

// One counter serves both engines, so it has to be reset before each run.
int g_lines = 0;

void CountLines(AngelScript::asIScriptContext* context, void*)
{
    // The 2001st call is the first to abort, at the same count for both engines.
    if (++g_lines > 2000)
        context->Abort();
}

void PrepareRun(AngelScript::asIScriptContext* context)
{
    g_lines = 0;
    context->SetLineCallback(asFUNCTION(CountLines), nullptr, AngelScript::asCALL_CDECL);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static JITTestEngine vm(false);
    static JITTestEngine jit(true);
    vm.SetPrepare(PrepareRun);
    jit.SetPrepare(PrepareRun);

    CByteReader bytes(data, size);
    const std::string script = CScriptMaker(bytes).Script();
    const bool builtOnVM = vm.Build(script);
    const bool builtOnJIT = jit.Build(script);
    // A script may be rejected, but then both engines must reject it.
    if (builtOnVM != builtOnJIT)
        std::abort();
    if (!builtOnVM)
        return 0;
    // Each engine holds its own build of the script, so the first run cannot alter the globals of
    // the second.
    const JITTestEngine::Outcome onVM = vm.Run("void run()");
    const JITTestEngine::Outcome onJIT = jit.Run("void run()");
    if (!(onVM == onJIT))
        std::abort();
    return 0;
}
