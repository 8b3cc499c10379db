// Macros: a definition records its body's actions; a call replays them with its arguments.
#include "compiler/macros.h"

#include <algorithm>
#include <string>

#include "compiler/diagnostics.h"
#include "compiler/symbols.h"
#include "compiler/writer.h"

namespace rulc {
namespace {

// The enclosing macro's parameter that a nested call passes on takes the outer argument's
// values; its recorded kind stays.
void forward_arguments(Compilation& c, std::vector<Param>& args) {
  for (Param& arg : args) {
    // Parameters are numbered from 1, so an argument without a positive number was written out in
    // the call and keeps its value.
    if (arg.pnumber <= 0) continue;
    // The lookup is fatal when the outer call has no such argument or one of another kind, which
    // is why the kind needs no copying. The values overwrite the recorded entry, but pnumber
    // stays, so the next expansion fetches them afresh.
    const Param outer = macro_argument(c, arg.pnumber, arg.ptype);
    arg.pname = outer.pname;
    arg.string = outer.string;
    arg.number = outer.number;
    arg.symbol = outer.symbol;
  }
}

// Makes macro and param the working pair, replays the recorded entries in order, and puts the
// caller's pair back. Nested calls come here again through then_macro_routine.
void expand(Compilation& c, Macro* macro, std::vector<Param>* param) {
  MacroState& m = c.macros;
  Writer& w = c.writer;
  // The stack holds one element for each call under way, so kMaxMacroDepth calls may be open and
  // the next is fatal. A chain of calls that leads back to itself also ends here.
  if (static_cast<int>(m.stack.size()) >= kMaxMacroDepth)
    fatal(c, kMacroDepth, "Macros nested too deeply (maximum of %d)", kMaxMacroDepth);
  m.stack.emplace_back(c.working_macro, c.working_param);
  c.working_macro = macro;
  c.working_param = param;
  // Kept so that the end of a nested call does not clear the flag while the outer macro is still
  // expanding.
  const bool was_expanding = c.expanding_macro;
  c.expanding_macro = true;

  // The pending record takes the blanks and brackets read before the call now, while the
  // statement text still holds the call.
  clean_comment_field_before_body(c);
  if (c.options.macro_calls) {
    // an empty record carries the call's text
    c.fields = InstructionFields{};
    add_instruction(c, StatementType::Then);
  }
  // the body's records, one level deeper than the call
  w.indent.open_after_next_record();

  for (std::size_t i = 0; i < macro->entries.size(); ++i) {
    Entry& e = macro->entries[i];
    // An entry without a replay function is a nested call. Its arguments must be resolved now,
    // while c.working_param is still this call's; the nested expand replaces it.
    if (!e.replay) forward_arguments(c, e.args);
    c.new_comment = e.comment;
    if (!e.replay) {
      then_macro_routine(c, e.macro, &e.args);
    } else {
      e.replay(c, e);
      // The statement type is the current one, not one stored in the entry, so one body can serve
      // calls in different places.
      add_instruction(c, c.instruction_type);
    }
  }

  c.expanding_macro = was_expanding;
  c.working_macro = m.stack.back().first;
  c.working_param = m.stack.back().second;
  m.stack.pop_back();
  // back to the call's level from the record after the body on
  w.indent.close_after_next_record();
}

const char* type_word(ParamType type) {
  switch (type) {
    case ParamType::Number: return "number";
    case ParamType::String: return "string";
    case ParamType::Variable: return "variable";
  }
  // Reached only by a value outside the enumeration.
  return "variable";
}

}  // namespace

// Finds a macro by name. While c.naming_macro is set an unknown name is added; otherwise it gives
// null.
Macro* macro_lookup(Compilation& c, std::string_view name) {
  MacroState& m = c.macros;
  if (m.macro_list.empty() && !c.naming_macro) return nullptr;
  const NameIndex::Probe where =
      m.index.probe(name, [&m](std::size_t at) { return std::string_view(m.macro_list[at].mname); });
  if (where.position != NameIndex::kNone) return &m.macro_list[where.position];
  if (!c.naming_macro) return nullptr;
  // The index stores positions, so the insert must come before emplace_back, while the size is
  // still the new macro's position. It reuses the probe's result, so nothing may change the index
  // in between.
  m.index.insert(where, m.macro_list.size());
  // Entries keep Macro pointers, so the elements of macro_list must stay in place as it grows.
  Macro& macro = m.macro_list.emplace_back();
  macro.mname = name;
  return &macro;
}

void macro_name_def(Compilation& c, Symbol* macro) {
  if (macro->defined != DEF_NONE)
    fatal(c, c.declared_name, kNameError, "%s already defined as a %s", macro->sname.c_str(),
          kind_name(macro->stype));
  macro->defined = DEF_USER;
  macro->defined_lineno = c.lineno;
  c.symbols.stamp_file(*macro, c.working_filename);
  c.macros.parameter_no = 0;
  c.macros.parameter_symbols.clear();
  // From here on macro_lookup only finds names, so an unknown one in the body creates no macro.
  c.naming_macro = false;
  c.defining_parameters = true;
  // the pending instruction keeps its text while the body uses it as scratch
  Writer& w = c.writer;
  w.saved_comment = w.comment;
  w.saved_prev_statement_type = w.prev_statement_type;
  w.saved_prev_area = w.prev_area;
}

void def_macro_parameter(Compilation& c, ParamType type, Symbol* parameter) {
  if (parameter->defined != DEF_NONE)
    fatal(c, c.declared_name, kParameterTaken, "Symbol %s previously defined",
          parameter->sname.c_str());
  MacroState& m = c.macros;
  // Numbers run from 1 in the order of the list, and names grows in step: parameter n is names[n -
  // 1], which macro_argument relies on.
  parameter->number = ++m.parameter_no;
  parameter->stype = ST_MACRO_PARAMETER;
  parameter->ptype = type;
  if (c.working_macro) c.working_macro->names.push_back(parameter->sname);
  m.parameter_symbols.push_back(parameter);
}

void done_def_macro_parameters(Compilation& c) {
  clean_comment_field(c);
  if (c.working_macro) c.working_macro->comment = c.new_comment;
  // Cleared so that the header's text, now held by the macro, is not taken for the body's as well.
  c.new_comment.clear();
  c.defining_parameters = false;
  c.defining_symbol = false;
}

void end_macro_def(Compilation& c) {
  // parameter names are free again outside the definition
  std::vector<Symbol*>& params = c.macros.parameter_symbols;
  // A symbol listed twice stands here twice, and remove_symbol must get it once. Sorting serves
  // only to bring equal pointers together.
  std::sort(params.begin(), params.end());
  params.erase(std::unique(params.begin(), params.end()), params.end());
  for (Symbol* p : params) remove_symbol(c, p);
  params.clear();

  clean_comment_field(c);
  // Macro calls after this point are expanded instead of recorded.
  c.defining_macro = false;
  Writer& w = c.writer;
  w.comment = w.saved_comment;
  w.prev_statement_type = w.saved_prev_statement_type;
  w.prev_area = w.saved_prev_area;
}

// The first operand that is not null decides the kind. With all three null an argument is still
// added, so later ones keep their numbers.
void add_param(std::vector<Param>& args, const Number* number, const String* string,
               const Symbol* symbol) {
  Param& p = args.emplace_back();
  if (number) {
    p.ptype = ParamType::Number;
    p.number = number->value;
    p.pnumber = number->pnumber;
    // The name is the parameter's when there is one, otherwise the value as text: 5 gives "5".
    p.pname = number->name.empty() ? std::to_string(number->value) : number->name;
  } else if (string) {
    p.ptype = ParamType::String;
    p.string = string->value;
    p.pnumber = string->pnumber;
    p.pname = string->name.empty() ? string->value : string->name;
  } else if (symbol) {
    p.ptype = ParamType::Variable;
    p.symbol = *symbol;
    p.pname = symbol->sname;
  }
}

void then_macro_routine(Compilation& c, Macro* macro, std::vector<Param>* param) {
  if (c.defining_macro) {
    if (!c.working_macro) return;
    Entry& e = c.working_macro->entries.emplace_back();
    e.macro = macro;
    // Copied, because the entry is replayed long after the caller's list has served its turn.
    if (param) e.args = *param;
    add_instruction(c, c.instruction_type);
    return;
  }
  expand(c, macro, param);
}

// Gives argument n, counted from 1, of the call being expanded. It is checked only when asked for:
// if a macro with two parameters is called with one argument, the error comes when the body uses
// the second. The reference points into the call's own list and must not outlive it.
const Param& macro_argument(Compilation& c, int n, ParamType wanted) {
  const Macro* m = c.working_macro;
  const std::string macro_name = m ? m->mname : std::string();
  // Needed only for the messages; a number outside the list leaves the name empty.
  const std::string param_name =
      m && n >= 1 && n <= static_cast<int>(m->names.size()) ? m->names[n - 1] : std::string();
  if (!c.working_param || n < 1 || n > static_cast<int>(c.working_param->size()))
    fatal(c, kBadOperand, "macro %s has no argument for parameter %s", macro_name.c_str(),
          param_name.c_str());
  const Param& arg = (*c.working_param)[static_cast<std::size_t>(n - 1)];
  if (arg.ptype != wanted)
    fatal(c, kBadOperand, "macro %s parameter %s must be a %s", macro_name.c_str(),
          param_name.c_str(), type_word(wanted));
  return arg;
}

}  // namespace rulc
