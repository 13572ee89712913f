/*
 * Feeds formula texts to CFormulaParse and compares the result, flattened to one string, with a
 * literal or with the outcome of another parse. TreeText and TreeTypes walk a tree from its root,
 * the first giving node texts and the second token types, so a wrong shape shows up as a plain
 * string difference. Syntax errors and lexical errors are counted apart: the first leave a null
 * tree, the second alone do not. The reuse tests compare outcomes taken inside a CReuseScope with
 * ones taken outside any scope, so the outside ones must be gathered before the scope opens.
 */
#include "Orvex/Math/CFormulaParse.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// (text child ...) for a node with children, the text alone for a leaf.
std::string TreeText(const CFormulaParse::Node* node)
{
    // A null text is turned into a visible marker, because building a std::string from a null
    // pointer is undefined.
    const char* text = CFormulaParse::GetText(node);
    std::string result = text != nullptr ? text : "<null>";
    const std::uint32_t count = CFormulaParse::GetChildCount(node);
    // A call without arguments has no children either, so "f()" prints as "f", just like a leaf.
    if (count == 0)
        return result;
    result = "(" + result;
    for (std::uint32_t i = 0; i < count; ++i)
        result += " " + TreeText(CFormulaParse::GetChild(node, i));
    return result + ")";
}

// The same shape with token types in place of texts.
std::string TreeTypes(const CFormulaParse::Node* node)
{
    // Types tell apart what texts may not, and the reverse: "-1.5" reads "(NEGATE 1.5)" by text
    // and "(5 23)" by type.
    std::string result = std::to_string(CFormulaParse::GetType(node));
    const std::uint32_t count = CFormulaParse::GetChildCount(node);
    if (count == 0)
        return result;
    result = "(" + result;
    for (std::uint32_t i = 0; i < count; ++i)
        result += " " + TreeTypes(CFormulaParse::GetChild(node, i));
    return result + ")";
}

// Repeats open and close depth times around inner, so Nested("f(", 2, "1", ")") gives "f(f(1))".
// An empty close leaves the text unbalanced on purpose.
std::string Nested(const char* open, int depth, const char* inner, const char* close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// A formula and the string expected for it. The tree is in TreeText form for the parameterized
// test and in TreeTypes form for the vocabulary test, so the two sets of cases cannot be mixed.
struct TreeCase
{
    const char* formula;
    const char* tree;
};

class FormulaParseTreeTest : public ::testing::TestWithParam<TreeCase>
{
};

TEST_P(FormulaParseTreeTest, BuildsTheExpectedTree)
{
    const TreeCase& c = GetParam();
    const CFormulaParse parse(c.formula);
    // Only syntax errors are ruled out here. "x ;" belongs to the cases although its ';' is a
    // lexical error, since the remaining "x" parses.
    ASSERT_EQ(parse.GetErrorCount(), 0u) << c.formula;
    ASSERT_NE(parse.GetTree(), nullptr);
    EXPECT_EQ(TreeText(parse.GetTree()), c.tree) << c.formula;
}

// These cases pin down precedence and grouping. A sign or a not binds tighter than '^', so "-2^2"
// is (-2)^2, and '^' groups to the left, so "2^3^2" is (2^3)^2 = 64 and not 512. Operator nodes
// keep the spelling of the source, which is why "a = b == c" shows both "=" and "==". Parentheses
// leave no node of their own, while a name used as a variable gains a PARAM node above it.
INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaParseTreeTest,
    ::testing::Values(
        TreeCase{"1 + 2 * 3", "(+ 1 (* 2 3))"}, TreeCase{"1 - 2 - 3", "(- (- 1 2) 3)"},
        TreeCase{"2^3^2", "(^ (^ 2 3) 2)"}, TreeCase{"-2^2", "(^ (NEGATE 2) 2)"},
        TreeCase{"-x^2", "(^ (NEGATE (PARAM x)) 2)"}, TreeCase{"2^-x", "(^ 2 (NEGATE (PARAM x)))"},
        TreeCase{"10 % 3", "(% 10 3)"}, TreeCase{"not a or b", "(or (not (PARAM a)) (PARAM b))"},
        TreeCase{"!(a || b)", "(! (|| (PARAM a) (PARAM b)))"}, TreeCase{"!a^b", "(^ (! (PARAM a)) (PARAM b))"},
        TreeCase{"a = b == c", "(== (= (PARAM a) (PARAM b)) (PARAM c))"}, TreeCase{"1 < 2 < 3", "(< (< 1 2) 3)"},
        TreeCase{"a <> b != c", "(!= (<> (PARAM a) (PARAM b)) (PARAM c))"},
        TreeCase{"a and b && c", "(&& (and (PARAM a) (PARAM b)) (PARAM c))"},
        TreeCase{"1 <= 2 >= 3 > 4", "(> (>= (<= 1 2) 3) 4)"},
        TreeCase{"a or b and c", "(or (PARAM a) (and (PARAM b) (PARAM c)))"},
        TreeCase{"1 + 2 = 3 * 1", "(= (+ 1 2) (* 3 1))"}, TreeCase{"(1 + 2) * 3", "(* (+ 1 2) 3)"},
        TreeCase{"max(a, b)", "(max (PARAM a) (PARAM b))"}, TreeCase{"f()", "f"},
        TreeCase{"sin (x)", "(sin (PARAM x))"}, TreeCase{"if(x > 0.5, 1, 0)", "(if (> (PARAM x) 0.5) 1 0)"},
        TreeCase{"f(g(x), -1)", "(f (g (PARAM x)) (NEGATE 1))"},
        TreeCase{"order + notes", "(+ (PARAM order) (PARAM notes))"}, TreeCase{"true", "true"},
        TreeCase{"false", "false"}, TreeCase{"TRUE", "(PARAM TRUE)"},
        TreeCase{"dsp.gain * 2", "(* (PARAM dsp.gain) 2)"}, TreeCase{"bands[1] + 1", "(+ (PARAM bands[1]) 1)"},
        TreeCase{"$v", "(PARAM $v)"}, TreeCase{"or.x + and_b", "(+ (PARAM or.x) (PARAM and_b))"}, TreeCase{".5", ".5"},
        TreeCase{"007", "007"}, TreeCase{"-(-1)", "(NEGATE (NEGATE 1))"}, TreeCase{"'a\\'b\\u00e9'", "'a\\'b\\u00e9'"},
        TreeCase{"#2020-01-01#", "#2020-01-01#"}, TreeCase{"\t1\n+\r2\f", "(+ 1 2)"}, TreeCase{"x ;", "(PARAM x)"}));

// Every node kind carries the token type of the vocabulary.
TEST(FormulaParseTest, NodesCarryTheVocabularyTypes)
{
    // The numbers are written out, so renumbering the vocabulary fails here. A variable is two
    // nodes, 4 above 26, whereas the 26 at the head of "f(1, 2)" is the function name itself.
    // Negation (5) and subtraction (16) differ although both are written '-'.
    const TreeCase cases[] = {
        {"a or b", "(7 (4 26) (4 26))"},
        {"a and b", "(8 (4 26) (4 26))"},
        {"1 = 2", "(9 22 22)"},
        {"1 != 2", "(10 22 22)"},
        {"1 < 2", "(11 22 22)"},
        {"1 <= 2", "(12 22 22)"},
        {"1 > 2", "(13 22 22)"},
        {"1 >= 2", "(14 22 22)"},
        {"1 + 2", "(15 22 22)"},
        {"1 - 2", "(16 22 22)"},
        {"1 * 2", "(17 22 22)"},
        {"1 / 2", "(18 22 22)"},
        {"1 % 2", "(19 22 22)"},
        {"1 ^ 2", "(20 22 22)"},
        {"not 1", "(21 22)"},
        {"-1.5", "(5 23)"},
        {"#x#", "24"},
        {"true", "25"},
        {"'s'", "6"},
        {"f(1, 2)", "(26 22 22)"},
    };
    for (const TreeCase& c : cases)
    {
        const CFormulaParse parse(c.formula);
        ASSERT_NE(parse.GetTree(), nullptr) << c.formula;
        EXPECT_EQ(TreeTypes(parse.GetTree()), c.tree) << c.formula;
    }
}

TEST(FormulaParseTest, RejectsSyntaxErrors)
{
    // Many of these fail only after lexing: "1e5" becomes the number 1 and the name e5, "1.5.2"
    // becomes 1.5 and .2, and "1 ? 2" loses its '?', each leaving two operands side by side. "5."
    // and "#open" leave no token at all, which is as wrong as an empty text. Signs do not stack,
    // so "--1" is refused while "-(-1)" is accepted.
    const char* const cases[] = {
        "",    " \t\n", "f(a,)", "f(a b)",  "x y",   "x 1",   "1e5",   "1e3",   "2x",  "2 x",
        "--1", "+1",    "!!a",   "'it''s'", "1.5.2", "(1",    "1)",    "f(1",   "1 +", "* 2",
        "===", "5.",    "()",    "a not",   "x 'a'", "#open", "1 ? 2", "1 [ 2",
    };
    for (const char* formula : cases)
    {
        const CFormulaParse parse(formula);
        // A refusal has to show both ways, as a nonzero count and as a null tree.
        EXPECT_NE(parse.GetErrorCount(), 0u) << "[" << formula << "]";
        EXPECT_EQ(parse.GetTree(), nullptr) << "[" << formula << "]";
    }
}

TEST(FormulaParseTest, LexicalErrorsAloneDoNotRejectTheText)
{
    // The five errors are the vertical tab, '[', ';', '~' and the byte 0x80, each dropped by
    // itself, which leaves the single name x.
    const CFormulaParse parse("\v[x ; ~\x80");
    EXPECT_EQ(parse.GetErrorCount(), 0u);
    EXPECT_EQ(parse.GetLexerErrorCount(), 5u);
    ASSERT_NE(parse.GetTree(), nullptr);
    EXPECT_EQ(TreeText(parse.GetTree()), "(PARAM x)");
}

// A lexical error loses only the characters of the token that failed: what
// follows is still lexed, and parsed with the rest. A null tree marks the
// texts whose remainder does not parse.
TEST(FormulaParseTest, LexicalErrorsDropOnlyTheirOwnCharacters)
{
    // A lone '|' or '&' vanishes and leaves "a b", two operands with nothing between them. In "a
    // ||| b" the first two bars form the operator and only the third is lost. The string broken by
    // a line feed loses "'a" and the break, then b is read as a name and the last quote fails
    // alone. "#open" runs to the end of the text, so only x is left of its case.
    const struct
    {
        const char* formula;
        const char* tree;
    } cases[] = {
        {"a | b", nullptr},
        {"a & b", nullptr},
        {"a |b", nullptr},
        {"a &b", nullptr},
        {"a ||| b", "(|| (PARAM a) (PARAM b))"},
        {"'a\nb'", "(PARAM b)"},
        {"5. x", "(PARAM x)"},
        {"x #open", "(PARAM x)"},
    };
    for (const auto& c : cases)
    {
        const CFormulaParse parse(c.formula);
        EXPECT_NE(parse.GetLexerErrorCount(), 0u) << c.formula;
        if (c.tree == nullptr)
        {
            EXPECT_NE(parse.GetErrorCount(), 0u) << c.formula;
            EXPECT_EQ(parse.GetTree(), nullptr) << c.formula;
            continue;
        }
        ASSERT_NE(parse.GetTree(), nullptr) << c.formula;
        EXPECT_EQ(TreeText(parse.GetTree()), c.tree) << c.formula;
    }
}

TEST(FormulaParseTest, NullTextIsAnError)
{
    // A null pointer ends the same way as an empty text: an error and no tree.
    const CFormulaParse parse(nullptr);
    EXPECT_NE(parse.GetErrorCount(), 0u);
    EXPECT_EQ(parse.GetTree(), nullptr);
}

// Nesting is bounded so that a crafted text cannot exhaust the stack of the
// recursive parser; the bound sits well above hand-written formulas.
TEST(FormulaParseTest, BoundsNestingDepth)
{
    // 64 levels is the deepest nesting accepted. The text is a temporary that is gone after this
    // statement, yet the tree is read below, so the parse must not need the caller's buffer once
    // it is built.
    const CFormulaParse deepest(Nested("(", 64, "1", ")").c_str());
    ASSERT_NE(deepest.GetTree(), nullptr);
    EXPECT_EQ(TreeText(deepest.GetTree()), "1");

    const CFormulaParse calls(Nested("f(", 64, "1", ")").c_str());
    EXPECT_NE(calls.GetTree(), nullptr);

    // 65 is the first depth refused, for parentheses and calls alike. The longer texts check that
    // the refusal comes while going down: the one with 200000 open parentheses has no closing
    // ones, and "f(1," nests through the second argument.
    const std::vector<std::string> tooDeep = {
        Nested("(", 65, "1", ")"),      Nested("f(", 65, "1", ")"),       Nested("(", 200000, "", ""),
        Nested("-(", 100000, "1", ")"), Nested("f(1,", 100000, "1", ")"),
    };
    for (const std::string& text : tooDeep)
    {
        const CFormulaParse parse(text.c_str());
        EXPECT_NE(parse.GetErrorCount(), 0u);
        EXPECT_EQ(parse.GetTree(), nullptr);
    }
}

TEST(FormulaParseTest, SurvivesHostileBytes)
{
    std::string everyByte;
    // Starts at 1 because the parse takes a C string, which a zero byte would end.
    for (int c = 1; c < 256; ++c)
        everyByte += static_cast<char>(c);
    const std::string texts[] = {
        everyByte,
        "'\x80\xff'",
        "\x80",
        "#\x01\xff#",
        "'\\u12'",
        "'\\q'",
        "|",
        "&",
        "a | b",
        "1 & 2",
        std::string(100000, '\''),
        std::string(100000, '#'),
        std::string(50000, '1') + ".",
    };
    for (const std::string& text : texts)
    {
        const CFormulaParse parse(text.c_str());
        // Which of these texts parse is left open. The point is that each parse returns and that a
        // tree, if there is one, can be walked to its last node.
        if (parse.GetTree() != nullptr)
        {
            EXPECT_FALSE(TreeText(parse.GetTree()).empty());
        }
    }
    // Bytes above 0x7F are accepted inside a string, though outside one they are lexical errors.
    const CFormulaParse highInString("'\x80\xff'");
    EXPECT_NE(highInString.GetTree(), nullptr);
}

// What a parse gives, as one text: counts, tree (texts and types) and a token
// name.
std::string ParseOutcome(const char* formula)
{
    const CFormulaParse parse(formula);
    // Asked for whether or not the parse succeeded, so the name lookup is compared after failed
    // parses too. The text "x" gives "errors 0, lexical 0, name ..., tree (PARAM x) (4 26)", and a
    // refused text ends after the name.
    const char* name = parse.GetTokenName(26);
    std::string outcome = "errors " + std::to_string(parse.GetErrorCount()) + ", lexical " +
                          std::to_string(parse.GetLexerErrorCount()) + ", name " + (name != nullptr ? name : "-");
    if (parse.GetTree() != nullptr)
        outcome += ", tree " + TreeText(parse.GetTree()) + " " + TreeTypes(parse.GetTree());
    return outcome;
}

// Texts that leave every kind of state behind in the recognizers: good ones,
// syntax and lexical errors, refused nesting, an empty and an unlexable text.
std::vector<std::string> ReuseTexts()
{
    // The order matters: failing texts stand right before good ones, as "f(a,)" before "max(a,
    // b)", so an error or a depth count left over would change the next outcome. The nesting of 65
    // is refused shortly before the nesting of 64 that must pass.
    return {"1 + 2 * 3",
            "f(a,)",
            "max(a, b)",
            "a & b",
            Nested("(", 65, "1", ")"),
            "(1",
            Nested("f(", 64, "1", ")"),
            "if(x > 0.5, 1, 0)",
            "",
            "\v[x ; ~\x80",
            Nested("-(", 3000, "1", ")"),
            "'a\nb'",
            "a ||| b",
            "x",
            std::string(5000, '1') + " + y",
            "f(1",
            "-x^2"};
}

// Inside a reuse scope every parse gives what a parse of its own gives,
// whatever came before it on the thread.
TEST(FormulaParseReuseTest, ReusedRecognizersGiveWhatFreshOnesGive)
{
    const std::vector<std::string> texts = ReuseTexts();
    std::vector<std::string> fresh;
    for (const std::string& text : texts)
        fresh.push_back(ParseOutcome(text.c_str()));
    EXPECT_FALSE(CFormulaParse::HoldsReusableRecognizers());
    {
        const CFormulaParse::CReuseScope scope;
        // The second round starts on recognizers that have already seen all the texts.
        for (int round = 0; round < 2; ++round)
        {
            for (std::size_t i = 0; i < texts.size(); ++i)
                EXPECT_EQ(fresh[i], ParseOutcome(texts[i].c_str())) << "round " << round << ": " << texts[i];
            // Going backwards gives each text a different predecessor. The test comes before the
            // decrement, so the unsigned index runs from size - 1 down to 0 without wrapping.
            for (std::size_t i = texts.size(); i-- > 0;)
                EXPECT_EQ(fresh[i], ParseOutcome(texts[i].c_str())) << "backwards " << round << ": " << texts[i];
        }
        EXPECT_TRUE(CFormulaParse::HoldsReusableRecognizers());
    }
    EXPECT_FALSE(CFormulaParse::HoldsReusableRecognizers()) << "the set goes with the scope";
}

// A parse still alive when the next one starts keeps its tree: the next one
// gets recognizers of its own. A nested scope uses the outer one's set, and
// a parse that outlives every scope frees the set itself.
TEST(FormulaParseReuseTest, LiveParsesKeepTheirTreesAndSetsEndWithTheirScopes)
{
    const std::string expected = ParseOutcome("1 - 2");
    // Held by pointer so that the scope can be ended below while a parse made in it is still
    // alive.
    auto outer = std::make_unique<CFormulaParse::CReuseScope>();
    EXPECT_FALSE(CFormulaParse::HoldsReusableRecognizers()) << "made by the first parse";
    auto first = std::make_unique<CFormulaParse>("a + b");
    {
        const CFormulaParse::CReuseScope inner;
        // Made while first is alive, so it must not take over the recognizers that hold first's
        // tree. It is destroyed before inner, being declared after it.
        const CFormulaParse second("max(1, 2)");
        ASSERT_NE(second.GetTree(), nullptr);
        EXPECT_EQ("(max 1 2)", TreeText(second.GetTree()));
    }
    EXPECT_TRUE(CFormulaParse::HoldsReusableRecognizers()) << "an inner scope leaves the outer set";
    ASSERT_NE(first->GetTree(), nullptr);
    EXPECT_EQ("(+ (PARAM a) (PARAM b))", TreeText(first->GetTree()));
    first.reset();
    EXPECT_EQ(expected, ParseOutcome("1 - 2")) << "the returned set parses on";
    const auto alive = std::make_unique<CFormulaParse>("x * 2");
    // The scope ends while alive still uses its recognizers. The thread must stop holding the set
    // at once, yet the tree has to stay readable until alive is destroyed.
    outer.reset();
    EXPECT_FALSE(CFormulaParse::HoldsReusableRecognizers());
    ASSERT_NE(alive->GetTree(), nullptr);
    EXPECT_EQ("(* (PARAM x) 2)", TreeText(alive->GetTree()));
}

// Every node of a large tree is kept, whether the recognizers are fresh or
// were sized by a small text before: variables (two nodes per token) and
// calls (a node for every argument) in their thousands.
TEST(FormulaParseReuseTest, LargeTreesKeepEveryNode)
{
    // The expected trees grow along with the formulas. '+' groups to the left, so each step wraps
    // the whole sum so far: after v1 it is "(+ (PARAM v0) (PARAM v1))". The call stays flat, with
    // 3000 arguments under one node. The sum's tree is thousands of levels deep, but the text has
    // no nested parentheses, so the limit of 64 does not refuse it.
    std::string sum = "v0";
    std::string call = "f(v0";
    std::string sumTree = "(PARAM v0)";
    std::string callTree = "(f (PARAM v0)";
    for (int i = 1; i < 3000; ++i)
    {
        const std::string name = "v" + std::to_string(i);
        sum += "+" + name;
        call += "," + name;
        sumTree = "(+ " + sumTree + " (PARAM " + name + "))";
        callTree += " (PARAM " + name + ")";
    }
    call += ")";
    callTree += ")";
    const std::pair<const std::string*, const std::string*> cases[] = {{&sum, &sumTree}, {&call, &callTree}};
    for (bool reused : {false, true})
    {
        // Left empty in the first pass; in the second it keeps the scope open across the small
        // text and both large ones.
        std::optional<CFormulaParse::CReuseScope> scope;
        if (reused)
            scope.emplace();
        // A small text first: a reused set starts with room for its tree.
        EXPECT_NE(CFormulaParse("x").GetTree(), nullptr);
        for (const auto& [text, tree] : cases)
        {
            const CFormulaParse parse(text->c_str());
            ASSERT_NE(parse.GetTree(), nullptr) << (reused ? "reused" : "fresh");
            EXPECT_EQ(*tree, TreeText(parse.GetTree())) << (reused ? "reused" : "fresh");
        }
    }
}

// Two threads, each in its own scope, parse at once: each keeps its own set.
TEST(FormulaParseReuseTest, ThreadsReuseTheirOwnRecognizers)
{
    const std::vector<std::string> texts = ReuseTexts();
    std::vector<std::string> fresh;
    for (const std::string& text : texts)
        fresh.push_back(ParseOutcome(text.c_str()));
    // One list per thread, picked by index, so the threads share no list and need no lock. The
    // lists are read only after both joins.
    std::vector<std::string> seen[2];
    auto run = [&](int which) {
        // Opened inside the thread function, because the set belongs to the thread that opened the
        // scope.
        const CFormulaParse::CReuseScope scope;
        for (int round = 0; round < 3; ++round)
            for (const std::string& text : texts)
                seen[which].push_back(ParseOutcome(text.c_str()));
    };
    std::thread a(run, 0);
    std::thread b(run, 1);
    a.join();
    b.join();
    for (const std::vector<std::string>& outcomes : seen)
    {
        // Three rounds over the same texts give three times as many outcomes, and the remainder
        // maps each back to its text: with 17 texts, outcome 20 belongs to text 3, "a & b".
        ASSERT_EQ(3 * fresh.size(), outcomes.size());
        for (std::size_t i = 0; i < outcomes.size(); ++i)
            EXPECT_EQ(fresh[i % fresh.size()], outcomes[i]) << texts[i % fresh.size()];
    }
}

} // namespace
