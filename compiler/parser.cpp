// The grammar's program structure: declarations, macro definitions, if statements with their
// conditions and bodies, and the operands every statement uses.
#include "compiler/parser.h"

#include <cmath>

#include "common/format.h"
#include "compiler/aliases.h"
#include "compiler/diagnostics.h"
#include "compiler/hooks.h"
#include "compiler/macros.h"
#include "compiler/symbols.h"
#include "compiler/variables.h"
#include "compiler/writer.h"

namespace rulc {
namespace {

// The parser stack limit. It counts what a shift-reduce parse of the grammar holds: one entry
// per symbol read and not yet reduced, mid-rule actions included; at 10000 entries the
// compilation ends with "parser stack overflow". Only constant expressions nest
// without bound, so only number_value and number_expr count, and they count the same entries:
//   context_entries_  the entries of the rules around the current one: 1 for the bottom of
//                     the stack, 1 more once the program holds an item, and the symbols that
//                     each enclosing if statement, condition, body or macro definition has
//                     read so far (item, if_statement, condition, if_body and
//                     macro_definition keep it);
//   position          what the rule reading the number holds when the number starts, which
//                     each call of number_value writes as a constant;
//   the stacks        one entry per operand and operator of the expression waiting there.
// A push is refused, and the compilation ends, once their sum has reached kMaxParserEntries.
constexpr int kMaxParserEntries = 10000;

// What the rules around a part that may hold numbers add to context_entries_ there.
constexpr int kMacroBody = 6;        // "macro" NAME "(" parameters ")" "{"
constexpr int kIfCondition = 2;      // "if" "("
constexpr int kIfBody = 2;           // the condition and ")"
constexpr int kLaterConditions = 2;  // the first simple condition, before "&&" or "||"
constexpr int kElsePart = 2;         // the first part and "else"
constexpr int kBlock = 2;            // a part in braces: "{" and the statement list

constexpr double kIntMin = -2147483648.0;
constexpr double kIntMax = 2147483647.0;

// Operators waiting on the expression stack; binary ones are their own character.
constexpr int kOpenParen = '(';
constexpr int kNegate = 'n';

int precedence(int op) {
  switch (op) {
    case '+':
    case '-': return 1;
    case '*':
    case '/': return 2;
    case kNegate: return 3;
    default: return 0;  // an open parenthesis is never reduced by an operator
  }
}

}  // namespace

void parse(Compilation& c) { Parser(c).program(); }

// ---- tokens -------------------------------------------------------------------------------

void Parser::read_token() {
  next_token(c_, buffer_);
  waiting_ = true;
  if (buffer_.code != T_END || !c_.scanner.ended) token_read_ = true;
  if (c_.hooks) c_.hooks->token(c_, buffer_);
}

void Parser::error_expecting(std::initializer_list<int> codes) {
  if (c_.hooks) c_.hooks->expected(c_, codes);
  error("parse error");
}

void Parser::declared() {
  if (!c_.hooks) return;
  c_.declared_name = place_of(c_, buffer_);
  c_.hooks->declared(c_, buffer_);
}

// Printed whole, with the text of the last token read.
void Parser::error(const char* message) {
  if (token_read_)
    fatal_error(c_, kParseError,
                tarsel::strprintf("%s at '%s'", message, std::string(buffer_.text).c_str()));
  fatal_error(c_, kParseError, message);
}

// ---- program structure --------------------------------------------------------------------

// program = item { item }
void Parser::program() {
  do {
    item();
    // what comes after the item (the guard's number at the end) defines no name of it
    c_.declared_name = {};
    ++items_;
  } while (peek() != T_END);
}

// item = alias | constant | variable | timer declaration | macro definition | if statement
void Parser::item() {
  context_entries_ = items_ > 0 ? 2 : 1;
  peek();
  if (c_.hooks) {
    c_.operand_places.clear();
    c_.hooks->item(c_);
  }
  switch (buffer_.code) {
    case T_ALIAS: return alias_declaration();
    case T_CONSTANT: return constant_declaration();
    case T_VARIABLE: return variable_declaration(ST_VARIABLE);
    case T_TIMER: return variable_declaration(ST_TIMER);
    case T_MACRO: return macro_definition();
    case T_IF: return if_statement();
    default: error_expecting({T_ALIAS, T_CONSTANT, T_VARIABLE, T_TIMER, T_MACRO, T_IF});
  }
}

// new_name = IDENTIFIER; names read after it are classified again
Symbol* Parser::new_name() {
  if (peek() != T_IDENTIFIER) error_expecting({T_IDENTIFIER});
  Symbol* s = take().symbol;
  declared();
  c_.defining_symbol = false;
  return s;
}

// alias = "alias" new_name "=" string ";"
void Parser::alias_declaration() {
  take();
  c_.defining_symbol = true;
  Symbol* name = new_name();
  expect(T_EQUALS);
  String word = string_value();
  expect(';');
  define_alias(c_, name, &word);
}

// constant = "constant" new_name "=" ( number | string ) ";"
void Parser::constant_declaration() {
  take();
  c_.defining_symbol = true;
  // the definition's stamp drops the declaration's text unread: it is not collected
  c_.text_dropped = true;
  Symbol* name = new_name();
  expect(T_EQUALS);
  if (string_start(peek())) {
    taking_literal_ = true;
    String value = string_value();
    taking_literal_ = false;
    expect(';');
    if (!literal_) return define_variable_string(c_, ST_STRING_CONSTANT, name, &value);
    const Text kept = c_.symbols.adopt(std::move(literal_), literal_size_);
    return define_variable_string(c_, ST_STRING_CONSTANT, name, &value, &kept);
  }
  Number value = number_value(kConstantValue);
  expect(';');
  define_variable_numeric(c_, ST_NUMERIC_CONSTANT, nullptr, name, &value, false);
}

// variable = ( "variable" | "timer" ) [ "(" number ")" ] new_name [ "=" number ] ";"
void Parser::variable_declaration(int kind) {
  take();
  // names before the declared one are plain names: a constant cannot give the number
  c_.defining_symbol = true;
  std::optional<Number> written;
  if (accept('(')) {
    written = number_value(kWrittenNumber);
    expect(')');
  }
  Symbol* name = new_name();
  if (accept(T_EQUALS)) {
    Number value = number_value(written ? kInitialValueAfterNumber : kInitialValue);
    expect(';');
    return define_variable_numeric(c_, kind, written ? &*written : nullptr, name, &value, true);
  }
  expect(';');
  define_variable_numeric(c_, kind, written ? &*written : nullptr, name, nullptr, false);
}

// macro = "macro" MACRO_NAME "(" [ type PARAM_NAME { "," type PARAM_NAME } ] ")"
//         "{" statement { statement } "}"
void Parser::macro_definition() {
  take();
  c_.defining_macro = true;
  c_.naming_macro = true;
  c_.defining_symbol = true;
  if (peek() != T_MACRO_NAME) error_expecting({T_MACRO_NAME});
  Symbol* macro = take().symbol;
  declared();
  macro_name_def(c_, macro);
  expect('(');
  if (peek() != ')') {
    for (;;) {
      ParamType type = ParamType::Number;
      switch (peek()) {
        case T_NUMBER: type = ParamType::Number; break;
        case T_STRING: type = ParamType::String; break;
        case T_VARIABLE: type = ParamType::Variable; break;
        default: error_expecting({T_NUMBER, T_STRING, T_VARIABLE});
      }
      take();
      if (peek() != T_PARAM_NAME) error_expecting({T_PARAM_NAME});
      Symbol* parameter = take().symbol;
      declared();
      def_macro_parameter(c_, type, parameter);
      if (peek() == ')') break;
      expect(',');
    }
  }
  done_def_macro_parameters(c_);
  expect(')');
  expect('{');
  context_entries_ += kMacroBody;
  statement_list();
  expect('}');
  end_macro_def(c_);
}

// if = "if" "(" condition ")" if_body
void Parser::if_statement() {
  take();
  expect('(');
  context_entries_ += kIfCondition;
  condition();
  expect(')');
  context_entries_ += kIfBody;
  if_body();
}

// condition = simple_condition { ( "&&" | "||" ) simple_condition }, strictly left to right
void Parser::condition() {
  simple_condition();
  add_instruction(c_, StatementType::If);
  c_.instruction_type = StatementType::Then;
  context_entries_ += kLaterConditions;
  for (;;) {
    const StatementType type = peek() == T_AND  ? StatementType::And
                               : peek() == T_OR ? StatementType::Or
                                                : StatementType::None;
    if (type == StatementType::None) break;
    take();
    simple_condition();
    add_instruction(c_, type);
    c_.instruction_type = StatementType::Then;
  }
  context_entries_ -= kLaterConditions;
}

// if_body = ( statement | "{" statement_list "}" ) [ "else" ( statement | "{" statement_list "}" ) ]
void Parser::if_body() {
  const int base = context_entries_;
  for (int part = 0; part < 2; ++part) {
    if (accept('{')) {
      context_entries_ = base + kElsePart * part + kBlock;
      statement_list();
      expect('}');
    } else {
      context_entries_ = base + kElsePart * part;
      statement();
    }
    // reading else switches the actions after it to else-actions
    if (part == 0 && !accept(T_ELSE)) break;
  }
  context_entries_ = base;
}

// statement_list = statement { statement }, up to the closing "}"
void Parser::statement_list() {
  do statement();
  while (peek() != '}');
}

// macro_call = MACRO_NAME "(" [ argument { "," argument } ] ")" ";"
// argument = number | string | IDENTIFIER
void Parser::macro_call() {
  Macro* macro = take().macro;
  if (!macro) error("parse error");
  expect('(');
  std::vector<Param> args;
  if (peek() != ')') {
    for (;;) {
      int t = peek();
      if (t == T_IDENTIFIER) {
        Symbol* s = take().symbol;
        add_param(args, nullptr, nullptr, s);
      } else if (string_start(t)) {
        String s = string_value();
        add_param(args, nullptr, &s, nullptr);
      } else {
        Number n = number_value(kMacroArgument);
        add_param(args, &n, nullptr, nullptr);
      }
      if (peek() == ')') break;
      expect(',');
    }
  }
  expect(')');
  expect(';');
  then_macro_routine(c_, macro, &args);
}

// ---- operands -----------------------------------------------------------------------------

bool Parser::number_start(int code) {
  return code == T_NUMBER_LITERAL || code == '(' || code == '-' || code == T_NUMBER_CONST_NAME ||
         code == T_NUMBER_PARAM;
}

bool Parser::string_start(int code) {
  return code == T_STRING_LITERAL || code == T_STRING_CONST_NAME || code == T_STRING_PARAM;
}

std::uint32_t Parser::operand_from(const Place& start) {
  if (!start || taken_source_ != start.source || taken_end_ <= start.offset) return 0;
  const Place place = Place::of(start.source, start.offset, taken_end_ - start.offset);
  if (!place) return 0;
  c_.operand_places.push_back(place);
  return static_cast<std::uint32_t>(c_.operand_places.size());
}

Number Parser::number_value(int position) {
  const Place start = operand_start();
  Number n = number_read(position);
  n.place = operand_from(start);
  return n;
}

// number = number_expr | NUMBER_CONST_NAME | NUMBER_PARAM
Number Parser::number_read(int position) {
  switch (peek()) {
    case T_NUMBER_CONST_NAME: {
      const Symbol* s = take().symbol;
      return Number{s->number, 0, s->sname};
    }
    case T_NUMBER_PARAM: {
      const Symbol* s = take().symbol;
      return Number{0, s->number, s->sname};
    }
    case T_NUMBER_LITERAL: {
      // Most numbers are a lone literal: it takes the one entry the evaluation would push
      // for it, and unless an operator follows, it is the value.
      const int literal = take().ival;
      check_stack_room(position, 0);
      const int t = peek();
      if (t != '+' && t != '-' && t != '*' && t != '/') return Number{literal, 0, ""};
      const double first = literal;
      return Number{static_cast<int>(number_expr(position, &first)), 0, ""};
    }
    default: break;
  }
  // the value is truncated toward zero; every step stayed within 32 bits
  return Number{static_cast<int>(number_expr(position, nullptr)), 0, ""};
}

void Parser::check_stack_room(int position, std::size_t waiting) {
  if (static_cast<std::size_t>(context_entries_ + position) + waiting >=
      static_cast<std::size_t>(kMaxParserEntries))
    error("parser stack overflow");
}

// number_expr = number_expr ( "+" | "-" | "*" | "/" ) number_expr | "-" number_expr
//             | "(" number_expr ")" | NUMBER_LITERAL
// Evaluated in double precision, with the usual precedence and left association. A step is
// reduced once the token after it has been read, as an LR parser does.
double Parser::number_expr(int position, const double* first) {
  std::vector<double>& values = expr_values_;
  std::vector<int>& ops = expr_ops_;
  values.clear();
  ops.clear();
  bool operand_read = first != nullptr;
  if (operand_read) values.push_back(*first);
  // the counting rule is at kMaxParserEntries
  auto push = [&](auto& stack, auto item) {
    check_stack_room(position, values.size() + ops.size());
    stack.push_back(item);
  };
  auto in_range = [&](double v) {
    if (v < kIntMin || v > kIntMax)
      fatal(c_, kOutOfRange, "number %.0f out of range (-2147483648-2147483647)", v);
    return v;
  };
  auto reduce = [&] {
    const int op = ops.back();
    ops.pop_back();
    if (op == kNegate) {
      values.back() = in_range(-values.back());
      return;
    }
    const double right = values.back();
    values.pop_back();
    double& left = values.back();
    switch (op) {
      case '+': left = in_range(left + right); break;
      case '-': left = in_range(left - right); break;
      case '*': left = in_range(left * right); break;
      case '/':
        if (right == 0) error("divide by zero");
        left = in_range(left / right);
        break;
    }
  };
  for (;; operand_read = false) {
    // an operand: prefixes, then a literal
    if (!operand_read) {
      switch (peek()) {
        case '(':
          push(ops, kOpenParen);
          take();
          continue;
        case '-':
          push(ops, kNegate);
          take();
          continue;
        case T_NUMBER_LITERAL:
          push(values, static_cast<double>(take().ival));
          break;
        default: error_expecting({T_NUMBER_LITERAL, '(', '-'});
      }
    }
    // after an operand: an operator, a closing parenthesis, or the end of the expression
    for (;;) {
      const int t = peek();
      if (t == '+' || t == '-' || t == '*' || t == '/') {
        while (!ops.empty() && ops.back() != kOpenParen && precedence(ops.back()) >= precedence(t))
          reduce();
        push(ops, t);
        take();
        break;
      }
      while (!ops.empty() && ops.back() != kOpenParen) reduce();
      if (ops.empty()) return values.back();
      // an open parenthesis waits for its closing one
      if (t != ')') error_expecting({')', '+', '-', '*', '/'});
      push(ops, ')');  // the closing parenthesis takes an entry until the pair is reduced
      ops.pop_back();
      ops.pop_back();
      take();
    }
  }
}

String Parser::string_value() {
  const Place start = operand_start();
  String s = string_read();
  s.place = operand_from(start);
  return s;
}

// string = STRING_LITERAL | STRING_CONST_NAME | STRING_PARAM
String Parser::string_read() {
  switch (peek()) {
    case T_STRING_LITERAL:
      // parse errors quote the token's text, not its value: the value can move on, which
      // keeps one copy fewer of a long literal
      take();
      if (buffer_.literal) [[unlikely]] {
        const std::string_view value(buffer_.literal.get() + TextStore::kTextStart,
                                     buffer_.literal_size);
        if (!taking_literal_) return String{std::string(value), 0, 0, ""};
        // the symbol table takes the block over; the token's text stays in it until then
        literal_ = std::move(buffer_.literal);
        literal_size_ = value.size();
        return String{};
      }
      return String{std::move(buffer_.sval), 0, 0, ""};
    case T_STRING_CONST_NAME: {
      const Symbol* s = take().symbol;
      return String{s->string, 0, 0, s->sname};
    }
    case T_STRING_PARAM: {
      const Symbol* s = take().symbol;
      return String{"", s->number, 0, s->sname};
    }
    default: error_expecting({T_STRING_LITERAL});
  }
}

// name = IDENTIFIER
Symbol* Parser::name() {
  if (peek() != T_IDENTIFIER) error_expecting({T_IDENTIFIER});
  return take().symbol;
}

// variable_ref = IDENTIFIER | VARIABLE_PARAM
Symbol* Parser::variable_ref() {
  if (peek() != T_IDENTIFIER && peek() != T_VARIABLE_PARAM) error_expecting({T_IDENTIFIER});
  return take().symbol;
}

// relop = ">" | "<" | "!=" | "=" | "B>" | "B<" | "B!=" | "B="
int Parser::relop() {
  int code = -1;
  switch (peek()) {
    case T_GREATER: code = 0; break;
    case T_LESS: code = 1; break;
    case T_NOT_EQUAL: code = 2; break;
    case T_EQUALS: code = 3; break;
    case T_BECOMES_GREATER: code = 4; break;
    case T_BECOMES_LESS: code = 5; break;
    case T_BECOMES_NOT_EQUAL: code = 6; break;
    case T_BECOMES_EQUAL: code = 7; break;
    default: error_expecting({T_GREATER, T_LESS, T_NOT_EQUAL, T_EQUALS});
  }
  take();
  return code;
}

// assign_op = "=" | "+=" | "-=" | "*=" | "/="
Number Parser::assign_op() {
  const Place start = operand_start();
  int code = -1;
  switch (peek()) {
    case T_EQUALS: code = 0; break;
    case T_ADD_ASSIGN: code = 1; break;
    case T_SUBTRACT_ASSIGN: code = 2; break;
    case T_MULTIPLY_ASSIGN: code = 3; break;
    case T_DIVIDE_ASSIGN: code = 4; break;
    default: error_expecting({T_EQUALS, T_ADD_ASSIGN, T_SUBTRACT_ASSIGN, T_MULTIPLY_ASSIGN, T_DIVIDE_ASSIGN});
  }
  take();
  return Number{code, 0, "", operand_from(start)};
}

}  // namespace rulc
