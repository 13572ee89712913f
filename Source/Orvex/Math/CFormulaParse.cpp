#include "Orvex/Math/CFormulaParse.h"

#include "Orvex/Math/CFormulaLexer.h"
#include "Orvex/Math/FormulaTree.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

// The generated header defines the token types as macros, so it comes last.
#include "FormulaParser.h"

namespace
{

constexpr int kTokenNameCount = 34;
// The runtime counts positions in 32 bits.
constexpr std::size_t kMaxTextLength = 0x7FFFFFFF;

void IgnoreRecognitionError(pANTLR3_BASE_RECOGNIZER, pANTLR3_UINT8*) {}

// The deepest parenthesis nesting of the tokens that the parser will see.
// The grammar refuses the same depth, but a crafted text that hits that limit
// over and over makes its error recovery slow, so such texts are refused here,
// before parsing.
std::uint32_t NestingDepth(pANTLR3_COMMON_TOKEN_STREAM tokens)
{
    pANTLR3_VECTOR all = tokens->getTokens(tokens);
    if (all == nullptr)
        return 0;
    std::uint32_t depth = 0;
    std::uint32_t deepest = 0;
    const ANTLR3_UINT32 count = all->size(all);
    for (ANTLR3_UINT32 i = 0; i < count; ++i)
    {
        auto* token = static_cast<pANTLR3_COMMON_TOKEN>(all->get(all, i));
        if (token == nullptr || token->getChannel(token) != ANTLR3_TOKEN_DEFAULT_CHANNEL)
            continue;
        const ANTLR3_UINT32 type = token->getType(token);
        if (type == T__31)
        {
            ++depth;
            if (depth > deepest)
                deepest = depth;
        }
        else if (type == T__32 && depth > 0)
        {
            --depth;
        }
    }
    return deepest;
}

} // namespace

struct FormulaTreeNode
{
    ANTLR3_UINT32 type;
    // Null for a node without a token (PARAM, NEGATE).
    pANTLR3_COMMON_TOKEN token;
    // The token's text as read, or null when the runtime must give it (a
    // token that error recovery made up).
    const char* text;
    FormulaTreeNode* firstChild;
    FormulaTreeNode* lastChild;
    FormulaTreeNode* nextSibling;
    std::uint32_t childCount;
};

// Room for the nodes and texts of one text is reserved before it is parsed,
// so that neither moves while the tree is built. The texts are copied from
// the input once, rather than made by the runtime as strings at every look.
struct FormulaTreeBlock
{
    std::vector<FormulaTreeNode> nodes;
    std::vector<char> texts;
    const char* input = nullptr;
    std::size_t inputSize = 0;
    bool full = false;

    // A text's tokens give at most two nodes each (a variable's PARAM and
    // name), and their texts fit in the input with a NUL each; a block that
    // runs out all the same refuses the parse.
    void Reset(const std::string& text, std::size_t tokenCount)
    {
        nodes.clear();
        nodes.reserve(tokenCount * 2 + 1);
        texts.clear();
        texts.reserve(text.size() + tokenCount + 1);
        input = text.data();
        inputSize = text.size();
        full = false;
    }

    FormulaTreeNode* New(ANTLR3_UINT32 type, pANTLR3_COMMON_TOKEN token)
    {
        if (nodes.size() == nodes.capacity())
        {
            full = true;
            return nullptr;
        }
        return &nodes.emplace_back(
            FormulaTreeNode{type, token, token != nullptr ? CopyText(token) : nullptr, nullptr, nullptr, nullptr, 0});
    }

    // The lexer's tokens point into the input (an 8-bit string stream).
    const char* CopyText(pANTLR3_COMMON_TOKEN token)
    {
        if (token->textState != ANTLR3_TEXT_NONE)
            return nullptr;
        const auto begin = reinterpret_cast<ANTLR3_MARKER>(input);
        const ANTLR3_MARKER start = token->start;
        const ANTLR3_MARKER stop = token->stop;
        if (start < begin || stop < start || stop >= begin + static_cast<ANTLR3_MARKER>(inputSize))
            return nullptr;
        const auto length = static_cast<std::size_t>(stop - start + 1);
        if (texts.size() + length + 1 > texts.capacity())
            return nullptr;
        const std::size_t at = texts.size();
        texts.insert(texts.end(), input + (start - begin), input + (stop - begin) + 1);
        texts.push_back('\0');
        return texts.data() + at;
    }
};

extern "C" FormulaTreeNode* FormulaTreeNew(FormulaTreeBlock* block, pANTLR3_COMMON_TOKEN token)
{
    if (block == nullptr || token == nullptr)
        return nullptr;
    return block->New(token->getType(token), token);
}

extern "C" FormulaTreeNode* FormulaTreeNewImaginary(FormulaTreeBlock* block, ANTLR3_UINT32 type)
{
    return block != nullptr ? block->New(type, nullptr) : nullptr;
}

extern "C" FormulaTreeNode* FormulaTreeAdd(FormulaTreeNode* parent, FormulaTreeNode* child)
{
    if (parent == nullptr || child == nullptr)
        return parent;
    if (parent->lastChild != nullptr)
        parent->lastChild->nextSibling = child;
    else
        parent->firstChild = child;
    parent->lastChild = child;
    ++parent->childCount;
    return parent;
}

struct CFormulaParse::Recognizers
{
    // Set while a parse uses the thread's kept set; an orphan's scope has
    // closed meanwhile, and the parse frees it.
    bool lent = false;
    bool orphan = false;

    // The runtime reads token texts from the input lazily, so the parse keeps
    // its own copy of the text for as long as the tree lives.
    std::string text;
    pANTLR3_INPUT_STREAM input = nullptr;
    CFormulaLexer lexer;
    pANTLR3_COMMON_TOKEN_STREAM tokens = nullptr;
    pFormulaParser parser = nullptr;
    FormulaTreeBlock tree;

    ~Recognizers()
    {
        if (parser != nullptr)
            parser->free(parser);
        if (tokens != nullptr)
            tokens->free(tokens);
        if (input != nullptr)
            input->close(input);
    }
};

namespace
{

// The reuse of this thread: how many scopes are open, and the set they keep
// (made by the first parse in them). Plain values, so that nothing of this
// library runs when a thread ends.
thread_local int t_openReuseScopes = 0;
thread_local CFormulaParse::Recognizers* t_keptRecognizers = nullptr;

// Clears what a parse leaves in a recognizer's state, whatever the runtime's
// reset keeps.
void ClearRecognizerState(pANTLR3_RECOGNIZER_SHARED_STATE state)
{
    state->errorCount = 0;
    state->errorRecovery = ANTLR3_FALSE;
    state->failed = ANTLR3_FALSE;
    state->error = ANTLR3_FALSE;
    state->lastErrorIndex = -1;
    state->backtracking = 0;
}

} // namespace

CFormulaParse::CReuseScope::CReuseScope()
{
    ++t_openReuseScopes;
}

CFormulaParse::CReuseScope::~CReuseScope()
{
    if (--t_openReuseScopes > 0)
        return;
    Recognizers* kept = t_keptRecognizers;
    t_keptRecognizers = nullptr;
    if (kept == nullptr)
        return;
    if (kept->lent)
        kept->orphan = true;
    else
        delete kept;
}

bool CFormulaParse::HoldsReusableRecognizers()
{
    return t_keptRecognizers != nullptr;
}

void CFormulaParse::TakeRecognizers()
{
    if (t_openReuseScopes > 0 && t_keptRecognizers == nullptr)
        t_keptRecognizers = new Recognizers();
    if (t_keptRecognizers != nullptr && !t_keptRecognizers->lent)
    {
        t_keptRecognizers->lent = true;
        m_recognizers.reset(t_keptRecognizers);
        return;
    }
    m_recognizers = std::make_unique<Recognizers>();
}

void CFormulaParse::PrepareRecognizers()
{
    Recognizers& r = *m_recognizers;
    auto* bytes = reinterpret_cast<pANTLR3_UINT8>(r.text.data());
    const auto size = static_cast<ANTLR3_UINT32>(r.text.size());
    if (r.input != nullptr)
    {
        r.input->reuse(r.input, bytes, size, bytes);
        r.lexer.Reset(r.input);
        r.tokens->reset(r.tokens);
        if (r.parser != nullptr)
        {
            r.parser->reset(r.parser);
            ClearRecognizerState(r.parser->pParser->rec->state);
            r.parser->nesting = 0;
        }
        return;
    }
    r.input = antlr3StringStreamNew(bytes, ANTLR3_ENC_8BIT, size, bytes);
    if (r.input == nullptr)
        throw std::bad_alloc();
    r.lexer.Reset(r.input);
    r.tokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, r.lexer.GetTokenSource());
    if (r.tokens == nullptr)
        throw std::bad_alloc();
}

CFormulaParse::CFormulaParse(const char* text)
{
    if (text == nullptr)
        return;
    TakeRecognizers();
    try
    {
        Parse(text);
    }
    catch (...)
    {
        // A set that failed half-way is not lent again: it goes with this
        // parse.
        if (t_keptRecognizers == m_recognizers.get())
            t_keptRecognizers = nullptr;
        m_recognizers->lent = false;
        throw;
    }
}

void CFormulaParse::Parse(const char* text)
{
    Recognizers& r = *m_recognizers;
    if (std::strlen(text) > kMaxTextLength)
        return;
    r.text = text;
    PrepareRecognizers();
    const std::uint32_t nesting = NestingDepth(r.tokens);
    m_lexerErrorCount = r.lexer.GetErrorCount();
    if (nesting > kMaxNesting)
        return;
    if (r.parser == nullptr)
    {
        r.parser = FormulaParserNew(r.tokens);
        if (r.parser == nullptr)
            throw std::bad_alloc();
        r.parser->pParser->rec->displayRecognitionError = &IgnoreRecognitionError;
    }
    m_parserRan = true;

    pANTLR3_VECTOR all = r.tokens->getTokens(r.tokens);
    r.tree.Reset(r.text, all != nullptr ? all->size(all) : 0);
    r.parser->tree = &r.tree;
    FormulaTreeNode* const tree = r.parser->formula(r.parser);
    m_errorCount = r.parser->pParser->rec->state->errorCount;
    if (m_errorCount == 0 && (r.tree.full || tree == nullptr))
        m_errorCount = 1;
    m_tree = tree;
}

CFormulaParse::~CFormulaParse()
{
    if (m_recognizers == nullptr || !m_recognizers->lent)
        return;
    // A lent set goes back to the thread, unless its scope has closed or the
    // token factory that the parser's error recovery makes grew beyond one
    // pool: a reset factory starts again at the first pool and frees only the
    // pools it used since, so the others would leak.
    const pANTLR3_TOKEN_FACTORY tokens =
        m_recognizers->parser != nullptr ? m_recognizers->parser->pParser->rec->state->tokFactory : nullptr;
    if (!m_recognizers->orphan && (tokens == nullptr || tokens->maxPool <= 1))
    {
        m_recognizers.release()->lent = false;
        return;
    }
    if (t_keptRecognizers == m_recognizers.get())
        t_keptRecognizers = nullptr;
}

CFormulaParse::Node* CFormulaParse::GetTree() const
{
    return m_errorCount == 0 ? m_tree : nullptr;
}

const char* CFormulaParse::GetTokenName(int type) const
{
    if (!m_parserRan || m_recognizers->parser == nullptr || type < 0 || type >= kTokenNameCount)
        return nullptr;
    pANTLR3_UINT8* names = m_recognizers->parser->pParser->rec->state->tokenNames;
    return names != nullptr ? reinterpret_cast<const char*>(names[type]) : nullptr;
}

int CFormulaParse::GetType(const Node* node)
{
    return node != nullptr ? static_cast<int>(node->type) : 0;
}

std::uint32_t CFormulaParse::GetChildCount(const Node* node)
{
    return node != nullptr ? node->childCount : 0;
}

CFormulaParse::Node* CFormulaParse::GetChild(const Node* node, std::uint32_t index)
{
    if (index >= GetChildCount(node))
        return nullptr;
    Node* child = node->firstChild;
    for (; index > 0; --index)
        child = child->nextSibling;
    return child;
}

const char* CFormulaParse::GetText(const Node* node)
{
    if (node == nullptr)
        return nullptr;
    if (node->text != nullptr)
        return node->text;
    if (node->token == nullptr)
        return node->type == PARAM ? "PARAM" : node->type == NEGATE ? "NEGATE" : nullptr;
    const pANTLR3_STRING text = node->token->getText(node->token);
    return text != nullptr && text->chars != nullptr ? reinterpret_cast<const char*>(text->chars) : nullptr;
}
