// Numeric constants, variables and timers: redefinition rules, numbering, and the preamble
// assignment of an initial value.
#include "compiler/variables.h"

#include "common/constants.h"
#include "common/instruction_set.h"
#include "compiler/diagnostics.h"
#include "compiler/emit_support.h"
#include "compiler/operand_values.h"
#include "compiler/operands.h"
#include "compiler/symbols.h"
#include "compiler/writer.h"

namespace rulc {
namespace {

// automatic numbers stop here; the guard may take it
constexpr int kHighestAutomatic = tarsel::kAutomaticVariableLimit - 1;
constexpr int kAutomaticCount = 107;    // 0..59 and 80..126
// With one number held back for the guard, the highest written number accepted drops from 1022 to
// 1021.
constexpr int kWrittenLimit = 1023;     // written numbers 0..1022
constexpr int kTimerMax = tarsel::kTimerCount - 1;

// Picks a number without marking it as used; get_variable_number does that. A written number
// leaves the automatic counter where it is, so the counter can later run into it.
int variable_number(Compilation& c, bool reserve_one, const Number* written) {
  Numbering& n = c.numbering;
  const int reserve = reserve_one ? 1 : 0;
  if (written) {
    int v = written->value;
    if (v < 0 || v >= kWrittenLimit - reserve)
      fatal(c, place_of(c, written), kNumbering,
            "variable number %d out of range (max of %d with %d-%d %sreserved)", v,
            kHighestAutomatic, kReservedFirst, kReservedLast,
            reserve_one ? "and RESERVE_VAR_INIT " : "");
    if (v > kHighestAutomatic)
      warning(c, place_of(c, written), "Using variable #%d, variable can only be referenced", v);
    return v;
  }
  // last_variable_used holds the next number to hand out, not the last one given. Without a
  // reserve the counter may reach 126 and hand it out; with one, 126 is refused and stays free for
  // the guard.
  if (n.last_variable_used >= kHighestAutomatic + 1 - reserve)
    fatal(c, c.declared_name, kUsedUp, "too many variable numbers (max of %d%s)", kAutomaticCount - reserve,
          reserve_one ? " with RESERVE_VAR_INIT" : "");
  // Jumps over the reserved range: at 60 the caller gets 80 and the counter moves on to 81.
  if (n.last_variable_used == kReservedFirst) {
    n.last_variable_used = kReservedLast + 2;
    return kReservedLast + 1;
  }
  return n.last_variable_used++;
}

int timer_number(Compilation& c, const Number* written) {
  Numbering& n = c.numbering;
  if (written) {
    int v = written->value;
    if (v < 0 || v > kTimerMax)
      fatal(c, place_of(c, written), kNumbering, "timer number %d out of range (0 - %d)", v, kTimerMax);
    return v;
  }
  // The counter is the next free timer, so reaching kTimerCount means that the last one is gone.
  if (n.last_timer_used >= tarsel::kTimerCount)
    fatal(c, c.declared_name, kUsedUp, "too many timers (max of %d)", tarsel::kTimerCount);
  return n.last_timer_used++;
}

// A name defined before: another kind is fatal, the same kind draws a warning.
void check_redefinition(Compilation& c, const Symbol& s, int type, int new_value) {
  if (s.defined == DEF_NONE) return;
  if (s.stype != type)
    fatal(c, c.declared_name, kBadOperand, "Symbol %s previously defined on line %d", s.sname.c_str(),
          s.defined_lineno);
  warning(c, c.declared_name, "Overwriting %s definition of %s (was %d, now %d)", origin_name(s.defined),
          s.sname.c_str(), s.number, new_value);
}

// The initial value as an assignment in the preamble, with the declaration's text.
void emit_initial_value(Compilation& c, const Symbol& s) {
  // The Then record joins the block that the guard's If record opened in the preamble. Operand 0
  // is the number of the variable or timer, operand 1 its value, so snumber and number must both
  // be set by now.
  begin_assignment(c, s.stype == ST_TIMER, 0);
  convert_LSB_MSB(c, 0, s.snumber);
  convert_LSB_MSB(c, 1, s.number);
  add_instruction(c, StatementType::Then, RecordArea::Preamble);
}

}  // namespace

// Timers and variables have separate tables, so timer 5 and variable 5 can coexist. The owner's
// name is also the mark of use: an empty owner would leave the number looking free.
int get_variable_number(Compilation& c, int kind, bool reserve_one, const Number* written,
                        Text owner) {
  Numbering& n = c.numbering;
  if (kind == ST_TIMER) {
    int t = timer_number(c, written);
    if (!n.timer_used[t].empty())
      fatal(c, written ? place_of(c, written) : c.declared_name, kNumbering,
            "timer number %d already used by \"%s\"", t, n.timer_used[t].c_str());
    n.timer_used[t] = owner;
    return t;
  }
  int v = variable_number(c, reserve_one, written);
  if (!n.variable_used[v].empty())
    fatal(c, written ? place_of(c, written) : c.declared_name, kNumbering,
          "variable number %d already used by \"%s\"", v,
          n.variable_used[v].c_str());
  n.variable_used[v] = owner;
  return v;
}

// Moves the counter past numbers taken by written declarations, which get_variable_number would
// reject as already used. With the counter at 3 and numbers 3 and 4 written, it advances to 5 and
// the guard gets 5.
int guard_variable_number(Compilation& c, Text owner) {
  Numbering& n = c.numbering;
  // every automatic number below the counter has been handed out; a written number can
  // only have taken one above it
  for (;;) {
    const int next =
        n.last_variable_used == kReservedFirst ? kReservedLast + 1 : n.last_variable_used;
    // Past the highest automatic number the loop stops as well, and the call below then reports
    // that the numbers are used up.
    if (next > kHighestAutomatic || n.variable_used[next].empty()) break;
    n.last_variable_used = next + 1;
  }
  return get_variable_number(c, ST_VARIABLE, false, nullptr, owner);
}

void define_variable_numeric(Compilation& c, int type, const Number* variable_no, Symbol* variable,
                             const Number* number, bool initialize) {
  Symbol& s = *variable;
  // A constant takes no variable number and emits no record, so variable_no and initialize play no
  // part here.
  if (type == ST_NUMERIC_CONSTANT) {
    check_redefinition(c, s, type, number ? number->value : 0);
    s.number = check_number(c, number, "number", 0, 65535);
    s.stype = type;
    stamp_definition(c, s);
    return;
  }
  // Must precede the assignment to s.number, since the warning prints the old value.
  check_redefinition(c, s, type, initialize && number ? number->value : 0);
  if (initialize) s.number = check_number(c, number, "number", 0, 65535);
  s.stype = type;
  // Set field by field because stamp_definition would clear new_comment, the text that the
  // preamble record still needs.
  s.defined = DEF_USER;
  s.defined_lineno = c.lineno;
  c.symbols.stamp_file(s, c.working_filename);
  // One number is held back for the guard from the first initialised declaration on, this one
  // included. A redefinition takes a further number, and the earlier one stays marked as used.
  s.snumber = get_variable_number(c, type, c.numbering.variable_init || initialize, variable_no,
                                  s.sname);
  if (initialize) {
    c.numbering.variable_init = true;
    emit_initial_value(c, s);
  }
  // Comes last: it drops the declaration's text and ends the declaration.
  stamp_definition(c, s);
}

}  // namespace rulc
