// The grammar of the rule language, compiled in one pass as each rule is recognised.
//
// Record texts depend on when the next token is read, so the parser keeps a one-token
// buffer: peek reads only when nothing waits, take consumes without reading the next. A
// rule's action runs after the take of its last token and before the next peek; only a rule
// ending in a number or a constant expression must see the following token first, since the
// expression may go on with an operator.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "compiler/rulc.h"
#include "compiler/scanner.h"

namespace rulc {

// Parses the whole source, compiling every declaration and statement.
void parse(Compilation& c);

class Parser {
 public:
  explicit Parser(Compilation& c) : c_(c) { c_.token_at_hand = &buffer_; }
  ~Parser() { c_.token_at_hand = nullptr; }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // program = item { item }
  void program();

 private:
  // ---- tokens ----
  // Inline: the parser asks for a token several times over before it takes it.
  int peek() {
    if (!waiting_) read_token();
    return buffer_.code;
  }
  // The token stays in the buffer until the next peek reads another: parse errors quote it.
  const Lexeme& take() {
    peek();
    waiting_ = false;
    if (c_.hooks) [[unlikely]] {
      taken_end_ = buffer_.offset + buffer_.text.size();
      taken_source_ = buffer_.source;
    }
    return buffer_;
  }
  bool accept(int code) {
    if (peek() != code) return false;
    waiting_ = false;
    return true;
  }
  void expect(int code) {
    if (peek() != code) error_expecting({code});
    waiting_ = false;
  }
  void read_token();
  [[noreturn]] void error(const char* message);
  // "parse error" where the parser wanted one of these token codes.
  [[noreturn]] void error_expecting(std::initializer_list<int> codes);
  // The name just taken is the one a definition defines.
  void declared();

  // ---- program structure and declarations (parser.cpp) ----
  void item();
  Symbol* new_name();
  void alias_declaration();
  void constant_declaration();
  void variable_declaration(int kind);
  void macro_definition();
  void if_statement();
  void condition();
  void if_body();
  void statement_list();
  void macro_call();

  // ---- statement forms (statement_forms.cpp): one function per form ----
  void open_call();
  void close_action();
  void simple_condition();
  void statement();
  void assignment();
  void comparison();
  // The operands of module_point, read the same way in a condition and an action.
  struct ModulePointOperands {
    std::optional<String> module_point;
    std::optional<Number> module, point;
    String status;
  };
  ModulePointOperands module_point_operands();
  void module_point_condition();
  void module_param_condition();
  void calendar_condition(int keyword);
  void receive_x10_condition();
  void gandry_data_condition();
  void time_of_day_condition();
  void date_condition();
  void receive_ir_condition();
  void x10_status_change_condition();
  void io_error_occurs_condition();
  void touch_button_pressed_condition();
  void module_point_action();
  void set_slave_variable_action();
  void load_data_to_action();
  void transmit_x10_action();
  void transmit_ir_action();
  void send_rcs_x10_action();
  void send_gandry_thermostat_action();
  void x10_preset_dim_action();
  void x10_quick_action();
  void send_page_action();
  void transmit_x10_group_action();
  void transmit_voxlet_action();
  void transmit_ascii_message_action();

  // ---- operands ----
  // For the hooks: the place of the token an operand starts with, and the operand's place
  // from there to the end of the last token taken, in Compilation::operand_places (0 for
  // none). Without hooks neither reads or keeps anything.
  // Inline, as place_of is, so that the place is not handed back through memory.
  [[gnu::always_inline]] Place operand_start() {
    if (!c_.hooks) return {};
    peek();
    return place_of(c_, buffer_);
  }
  std::uint32_t operand_from(const Place& start);
  static bool number_start(int code);
  static bool string_start(int code);
  // position: the parser entries the calling rule holds where the number starts, counted as
  // kMaxParserEntries in parser.cpp says; one of the positions below
  Number number_value(int position);
  Number number_read(int position);
  // The n-th argument of a call form, from 1: its keyword, "(" and each argument before it
  // with its ",".
  static constexpr int call_argument(int n) { return 2 * n; }
  // The value a call form of this many arguments is compared with: the call, ")" and the
  // operator.
  static constexpr int compared_with_call(int arguments) { return 2 * arguments + 3; }
  static constexpr int kAfterOperator = 2;  // after a name or keyword and its operator
  static constexpr int kMacroArgument = 4;  // any argument of a macro call
  static constexpr int kConstantValue = 4;
  static constexpr int kWrittenNumber = 2;  // the number of a variable or timer
  static constexpr int kInitialValue = 3;
  static constexpr int kInitialValueAfterNumber = 6;
  // first: the literal already taken that an operator follows, or nullptr
  double number_expr(int position, const double* first);
  // Ends the compilation when a push onto the expression stacks, with `waiting` entries on
  // them, would reach the parser's stack limit.
  void check_stack_room(int position, std::size_t waiting);
  String string_value();
  String string_read();
  Symbol* name();
  Symbol* variable_ref();
  int relop();
  Number assign_op();

  Compilation& c_;
  Lexeme buffer_;
  // A long string literal a constant declaration takes: its block, value and size
  // (Lexeme::literal), until the symbol table adopts it.
  bool taking_literal_ = false;
  MallocBlock literal_;
  std::size_t literal_size_ = 0;
  bool waiting_ = false;
  bool token_read_ = false;  // whether any token has been read at all
  // while there are hooks, where the last token taken ends, and its file
  std::size_t taken_end_ = 0;
  std::uint32_t taken_source_ = 0;
  int items_ = 0;            // items parsed so far
  int context_entries_ = 1;  // parser entries of the enclosing rules (see kMaxParserEntries)
  // The stacks of the expression being evaluated, kept between expressions.
  std::vector<double> expr_values_;
  std::vector<int> expr_ops_;
};

}  // namespace rulc
