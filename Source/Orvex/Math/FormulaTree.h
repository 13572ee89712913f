#pragma once

// The formula parser's actions build its tree through these calls; the
// generated parser is C, so they have C linkage. The nodes come from a block
// that the caller of the parser owns (CFormulaParse): a node lives until that
// block is reset for the next text. Every call takes null arguments; a block
// that runs out of nodes gives null and refuses the parse.
#include <antlr3.h>

#ifdef __cplusplus
extern "C" {
#endif

struct FormulaTreeBlock;
struct FormulaTreeNode;

// A node for the token: its type and text are the token's.
struct FormulaTreeNode* FormulaTreeNew(struct FormulaTreeBlock* block, pANTLR3_COMMON_TOKEN token);
// A node of a type without a token (PARAM, NEGATE): its text is the type's
// name.
struct FormulaTreeNode* FormulaTreeNewImaginary(struct FormulaTreeBlock* block, ANTLR3_UINT32 type);
// Appends the child to the parent's children; the parent. A null child (of a
// rule that failed, so the parse is refused anyway) is left out.
struct FormulaTreeNode* FormulaTreeAdd(struct FormulaTreeNode* parent, struct FormulaTreeNode* child);

#ifdef __cplusplus
}
#endif
