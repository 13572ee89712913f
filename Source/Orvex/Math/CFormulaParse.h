#pragma once

#include <cstdint>
#include <memory>

struct FormulaTreeNode;

// One run of the formula lexer (CFormulaLexer) and the generated parser over a
// text, from the input stream to the tree, with everything freed together on
// destruction.
// The tree's nodes belong to the recognizers' set, so they live exactly as
// long as this object. Lexical errors are counted apart from syntax errors: the lexer skips
// what it cannot read, and only a failed parse of the rest rejects the text.
// The runtime's error reports are swallowed; nothing reads them. Nesting
// deeper than the grammar's bound is a syntax error, so the recursive parser
// cannot exhaust the stack. Used on one thread.
//
// Making the recognizers costs more than most parses (the parser's state and
// stacks, the token stream): while a CReuseScope is open on a thread, the parses of
// that thread reuse one set, reset between texts, and the set is freed when
// the outermost scope closes, so nothing large stays with the thread between
// reads. A parse made while another of the thread is alive gets its own set.
class CFormulaParse
{
public:
    using Node = FormulaTreeNode;

    class CReuseScope
    {
    public:
        CReuseScope();
        ~CReuseScope();
        CReuseScope(const CReuseScope&) = delete;
        CReuseScope& operator=(const CReuseScope&) = delete;
    };

    // True while this thread keeps a set of recognizers for reuse.
    static bool HoldsReusableRecognizers();

    // Parentheses (of groups and calls) nest at most this deep.
    static constexpr std::uint32_t kMaxNesting = 64;

    // The text is copied. A null text, or one beyond 2^31 - 1 bytes, is not
    // parsed: it counts as one syntax error.
    explicit CFormulaParse(const char* text);
    ~CFormulaParse();
    CFormulaParse(const CFormulaParse&) = delete;
    CFormulaParse& operator=(const CFormulaParse&) = delete;

    // The root of the tree when the parse counted no syntax error, else null.
    Node* GetTree() const;
    std::uint32_t GetErrorCount() const { return m_errorCount; }
    std::uint32_t GetLexerErrorCount() const { return m_lexerErrorCount; }
    // The parser's name of a token type ("<invalid>", "PARAM", "'('", ...),
    // or null for a type outside the vocabulary or when no parser was made.
    const char* GetTokenName(int type) const;

    // Node access for the walkers of the tree. A null node has type 0, no
    // children and no text.
    static int GetType(const Node* node);
    static std::uint32_t GetChildCount(const Node* node);
    static Node* GetChild(const Node* node, std::uint32_t index);
    // The node's text as written, or null when it has none.
    static const char* GetText(const Node* node);

    // The input stream, lexer, token stream and parser of a parse.
    struct Recognizers;

private:
    // The thread's kept set when it is free to lend, else a new one.
    void TakeRecognizers();
    // Resets a lent set for the new text; makes the recognizers of a new one.
    void PrepareRecognizers();
    void Parse(const char* text);

    std::unique_ptr<Recognizers> m_recognizers;
    Node* m_tree = nullptr;
    std::uint32_t m_errorCount = 1;
    std::uint32_t m_lexerErrorCount = 0;
    bool m_parserRan = false;
};
