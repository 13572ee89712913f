// The formula language of markup attributes: numbers, functions of one or two
// variables, conditions. The token types are pinned by Formula.tokens, since
// the code that walks the tree relies on their numbers.
grammar Formula;

options
{
    language = C;
    output = AST;
    ASTLabelType = pANTLR3_BASE_TREE;
    tokenVocab = Formula;
}

tokens
{
    PARAM;
    NEGATE;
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
}

// Every recursion of the parser passes through an opening parenthesis, so
// counting them bounds its depth. A failed rule may skip the decrement; the
// count then only errs towards refusing, and a failed parse is refused anyway.
@parser::context
{
    ANTLR3_UINT32 nesting;
}

@parser::apifuncs
{
    ctx->nesting = 0;
}

formula
    : logicalExpression EOF!
    ;

logicalExpression
    : andExpression (OR^ andExpression)*
    ;

andExpression
    : equalityExpression (AND^ equalityExpression)*
    ;

equalityExpression
    : relationalExpression ((EQUALS | NOTEQUALS)^ relationalExpression)*
    ;

relationalExpression
    : additiveExpression ((LTH | LTEQ | GT | GTEQ)^ additiveExpression)*
    ;

additiveExpression
    : multiplicativeExpression ((PLUS | MINUS)^ multiplicativeExpression)*
    ;

multiplicativeExpression
    : powerExpression ((MULT | DIV | MOD)^ powerExpression)*
    ;

powerExpression
    : unaryExpression (POW^ unaryExpression)*
    ;

unaryExpression
    : primaryExpression
    | NOT^ primaryExpression
    | MINUS primaryExpression -> ^(NEGATE primaryExpression)
    ;

primaryExpression
    : '('!
      {
          if (ctx->nesting >= FORMULA_MAX_NESTING)
          {
              FORMULA_REFUSE_NESTING("primaryExpression");
              goto ruleprimaryExpressionEx;
          }
          ctx->nesting++;
      }
      logicalExpression { ctx->nesting--; } ')'!
    | value
    ;

value
    : INTEGER
    | FLOAT
    | DATETIME
    | BOOLEAN
    | STRING
    | functionCall
    | parameter
    ;

parameter
    : IDENT -> ^(PARAM IDENT)
    ;

functionCall
    : IDENT '('
      {
          if (ctx->nesting >= FORMULA_MAX_NESTING)
          {
              FORMULA_REFUSE_NESTING("functionCall");
              goto rulefunctionCallEx;
          }
          ctx->nesting++;
      }
      (logicalExpression (',' logicalExpression)*)? { ctx->nesting--; } ')'
      -> ^(IDENT logicalExpression*)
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
