// The formula language of markup attributes: numbers, functions of one or two
// variables, conditions. The token types are pinned by Formula.tokens, since
// the code that walks the tree relies on their numbers.
grammar Formula;

options
{
    language = C;
    tokenVocab = Formula;
}

tokens
{
    PARAM;
    NEGATE;
}

// The rules build the tree through FormulaTree.h, in one block of nodes per
// parse: a tree adaptor of the runtime would make its own token and tree
// pools (close to a megabyte) for every parser.
@parser::includes
{
#include "Orvex/Math/FormulaTree.h"
}

@parser::members
{
// Nesting deeper than this is refused: every level costs the recursive-descent
// parser about a dozen stack frames, and a crafted text must not exhaust it.
#define FORMULA_MAX_NESTING 64

// Raises the same exception as a failed predicate; the caller then leaves
// the rule through its exception label, so the nesting goes no deeper. (The
// C target's own validating predicates do not leave the rule.)
#define FORMULA_REFUSE_NESTING(rule) \
    do \
    { \
        CONSTRUCTEX(); \
        EXCEPTION->type = ANTLR3_FAILED_PREDICATE_EXCEPTION; \
        EXCEPTION->message = (void*)"nesting too deep"; \
        EXCEPTION->ruleName = (void*)rule; \
    } while (0)

// A node for an operator token over the two operands.
#define FORMULA_BINARY(op, left, right) \
    FormulaTreeAdd(FormulaTreeAdd(FormulaTreeNew(ctx->tree, op), left), right)
}

// Every recursion of the parser passes through an opening parenthesis, so
// counting them bounds its depth. A failed rule may skip the decrement; the
// count then only errs towards refusing, and a failed parse is refused anyway.
// The tree's nodes come from the block the caller sets before parsing.
@parser::context
{
    ANTLR3_UINT32 nesting;
    struct FormulaTreeBlock* tree;
}

@parser::apifuncs
{
    ctx->nesting = 0;
    ctx->tree = NULL;
}

// Each rule gives the root of its tree: an operator's node holds its operands,
// a call's node its arguments, PARAM a variable's name and NEGATE the operand
// of a unary minus. A failed rule may give null or part of a tree; either
// way the parse counts an error and its tree is not read.
formula returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : e=logicalExpression EOF { node = e; }
    ;

logicalExpression returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : l=andExpression { node = l; } (o=OR r=andExpression { node = FORMULA_BINARY(o, node, r); })*
    ;

andExpression returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : l=equalityExpression { node = l; } (o=AND r=equalityExpression { node = FORMULA_BINARY(o, node, r); })*
    ;

equalityExpression returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : l=relationalExpression { node = l; }
      (o=(EQUALS | NOTEQUALS) r=relationalExpression { node = FORMULA_BINARY(o, node, r); })*
    ;

relationalExpression returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : l=additiveExpression { node = l; }
      (o=(LTH | LTEQ | GT | GTEQ) r=additiveExpression { node = FORMULA_BINARY(o, node, r); })*
    ;

additiveExpression returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : l=multiplicativeExpression { node = l; }
      (o=(PLUS | MINUS) r=multiplicativeExpression { node = FORMULA_BINARY(o, node, r); })*
    ;

multiplicativeExpression returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : l=powerExpression { node = l; }
      (o=(MULT | DIV | MOD) r=powerExpression { node = FORMULA_BINARY(o, node, r); })*
    ;

powerExpression returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : l=unaryExpression { node = l; } (o=POW r=unaryExpression { node = FORMULA_BINARY(o, node, r); })*
    ;

unaryExpression returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : p=primaryExpression { node = p; }
    | o=NOT n=primaryExpression { node = FormulaTreeAdd(FormulaTreeNew(ctx->tree, o), n); }
    | MINUS m=primaryExpression { node = FormulaTreeAdd(FormulaTreeNewImaginary(ctx->tree, NEGATE), m); }
    ;

primaryExpression returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : '('
      {
          if (ctx->nesting >= FORMULA_MAX_NESTING)
          {
              FORMULA_REFUSE_NESTING("primaryExpression");
              goto ruleprimaryExpressionEx;
          }
          ctx->nesting++;
      }
      e=logicalExpression { ctx->nesting--; } ')' { node = e; }
    | v=value { node = v; }
    ;

value returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : a=INTEGER { node = FormulaTreeNew(ctx->tree, a); }
    | b=FLOAT { node = FormulaTreeNew(ctx->tree, b); }
    | c=DATETIME { node = FormulaTreeNew(ctx->tree, c); }
    | d=BOOLEAN { node = FormulaTreeNew(ctx->tree, d); }
    | s=STRING { node = FormulaTreeNew(ctx->tree, s); }
    | f=functionCall { node = f; }
    | p=parameter { node = p; }
    ;

parameter returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : i=IDENT { node = FormulaTreeAdd(FormulaTreeNewImaginary(ctx->tree, PARAM), FormulaTreeNew(ctx->tree, i)); }
    ;

functionCall returns [struct FormulaTreeNode* node]
@init { node = NULL; }
    : i=IDENT '('
      {
          if (ctx->nesting >= FORMULA_MAX_NESTING)
          {
              FORMULA_REFUSE_NESTING("functionCall");
              goto rulefunctionCallEx;
          }
          ctx->nesting++;
          node = FormulaTreeNew(ctx->tree, i);
      }
      (a=logicalExpression { FormulaTreeAdd(node, a); } (',' b=logicalExpression { FormulaTreeAdd(node, b); })*)?
      { ctx->nesting--; } ')'
    ;

// The three punctuation literals keep the names that the token vocabulary
// gives them; they come first so that the lexer tries them first.
T__31 : '(' ;
T__32 : ')' ;
T__33 : ',' ;

OR : '||' | 'or' ;
AND : '&&' | 'and' ;
EQUALS : '=' | '==' ;
NOTEQUALS : '!=' | '<>' ;
LTH : '<' ;
LTEQ : '<=' ;
GT : '>' ;
GTEQ : '>=' ;
PLUS : '+' ;
MINUS : '-' ;
MULT : '*' ;
DIV : '/' ;
MOD : '%' ;
POW : '^' ;
NOT : '!' | 'not' ;

STRING
    : '\'' (EscapeSequence | ('\u0020'..'\u0026' | '\u0028'..'\u005B' | '\u005D'..'\uFFFF'))* '\''
    ;

fragment EscapeSequence
    : '\\' ('n' | 'r' | 't' | '\'' | '\\' | UnicodeEscape)
    ;

fragment UnicodeEscape
    : 'u' HexDigit HexDigit HexDigit HexDigit
    ;

fragment HexDigit
    : '0'..'9' | 'A'..'F' | 'a'..'f'
    ;

INTEGER : '0'..'9'+ ;
FLOAT : '0'..'9'* '.' '0'..'9'+ ;
DATETIME : '#' (~'#')* '#' ;
BOOLEAN : 'true' | 'false' ;

IDENT
    : ('$' | 'A'..'Z' | '_' | 'a'..'z') ('$' | '.' | '0'..'9' | 'A'..'Z' | '[' | ']' | '_' | 'a'..'z')*
    ;

WS
    : (' ' | '\t' | '\n' | '\r' | '\u000C') { $channel = HIDDEN; }
    ;
