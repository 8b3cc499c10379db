// The symbol listing: variables and timers, constants, macros and aliases of a compilation.
#include "compiler/symbol_listing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/format.h"
#include "compiler/diagnostics.h"

namespace rulc {
namespace {

using tarsel::strprintf;

const std::string kRule = std::string(80, '-') + "\n";

// What the listing collects from the symbol table, each in table order.
struct Collected {
  std::vector<const Symbol*> variables;
  std::vector<const Symbol*> timers;
  std::vector<const Symbol*> user_constants;
  std::vector<const Symbol*> system_constants;
  std::vector<const Symbol*> aliases;
};

// Names the place of the definition, as if the warning had been raised there.
void warn_unused(Compilation& c, const Symbol& s, const char* what) {
  if (s.sused != 0 || s.defined != DEF_USER) return;
  c.working_filename = s.defined_filename;
  c.lineno = s.defined_lineno;
  warning(c, "%s \"%s\" defined, but not used", what, s.sname.c_str());
}

Collected collect(Compilation& c) {
  Collected k;
  for (const Symbol& s : c.symbols.in_order()) {
    if (c.symbols.removed(s)) continue;  // a macro parameter, gone with its definition
    switch (s.stype) {
      case ST_VARIABLE:
        warn_unused(c, s, "Variable number");
        k.variables.push_back(&s);
        break;
      case ST_TIMER:
        warn_unused(c, s, "Timer");
        k.timers.push_back(&s);
        break;
      case ST_NUMERIC_CONSTANT:
      case ST_STRING_CONSTANT:
        warn_unused(c, s, "Constant");
        if (s.defined == DEF_SYSTEM) k.system_constants.push_back(&s);
        else if (s.defined == DEF_USER) k.user_constants.push_back(&s);
        break;
      case ST_ALIAS:
        k.aliases.push_back(&s);
        break;
      default:
        warn_unused(c, s, "Macro");
        break;
    }
  }
  return k;
}

bool by_number(const Symbol* a, const Symbol* b) { return a->snumber < b->snumber; }
bool by_name(const Symbol* a, const Symbol* b) { return a->sname.view() < b->sname.view(); }

// Variables in the left column, timers in the right, as many rows as the longer list.
void numbered_rows(std::string& out, const std::vector<const Symbol*>& variables,
                   const std::vector<const Symbol*>& timers) {
  out += "No.  Name                               No.  Name\n";
  out += kRule;
  for (std::size_t k = 0; k < variables.size() || k < timers.size(); ++k) {
    if (k < variables.size())
      out += strprintf("V%-2d  %-33s  ", variables[k]->snumber, variables[k]->sname.c_str());
    else
      out += std::string(40, ' ');
    if (k < timers.size())
      out += strprintf("T%-2d  %s\n", timers[k]->snumber, timers[k]->sname.c_str());
    else
      out += "\n";
  }
}

std::string constant_entry(const Symbol& s, bool left) {
  if (s.stype == ST_NUMERIC_CONSTANT)
    return left ? strprintf("%-8d %-28s  ", s.number, s.sname.c_str())
                : strprintf("%-8d %s\n", s.number, s.sname.c_str());
  return left ? strprintf("%-8s %-28s  ", s.string.c_str(), s.sname.c_str())
              : strprintf("%-8s %s\n", s.string.c_str(), s.sname.c_str());
}

// Two columns: the first half (rounded up) on the left, the rest on the right.
template <typename Entry>
void two_columns(std::string& out, const std::vector<Entry>& entries,
                 std::string (*render)(const Entry&, bool left)) {
  const std::size_t half = (entries.size() + 1) / 2;
  for (std::size_t j = 0; j < half; ++j) {
    out += render(entries[j], true);
    out += j + half < entries.size() ? render(entries[j + half], false) : "\n";
  }
}

std::string render_constant(const Symbol* const& s, bool left) { return constant_entry(*s, left); }

std::string render_macro(const Macro* const& m, bool left) {
  return left ? strprintf("%-38s  ", m->comment.c_str()) : m->comment + "\n";
}

}  // namespace

std::string dump_symbols(Compilation& c) {
  Collected k = collect(c);
  std::string out;

  std::stable_sort(k.variables.begin(), k.variables.end(), by_number);
  std::stable_sort(k.timers.begin(), k.timers.end(), by_number);
  out += "Variables & Timers (sorted numerically):\n";
  numbered_rows(out, k.variables, k.timers);

  std::stable_sort(k.variables.begin(), k.variables.end(), by_name);
  std::stable_sort(k.timers.begin(), k.timers.end(), by_name);
  out += "\n\nVariables & Timers (sorted alphabetically):\n";
  numbered_rows(out, k.variables, k.timers);

  std::stable_sort(k.user_constants.begin(), k.user_constants.end(), by_name);
  std::stable_sort(k.system_constants.begin(), k.system_constants.end(), by_name);
  out += "\n\nConstants (sorted alphabetically, User defined followed by System defined):\n";
  out += "Value    Name                          Value    Name\n";
  out += kRule;
  two_columns(out, k.user_constants, render_constant);
  out += "\n";
  two_columns(out, k.system_constants, render_constant);

  out += "\n\nMacros (sorted alphabetically):\nName\n" + kRule;
  std::vector<const Macro*> macros;
  for (const Macro& m : c.macros.macro_list) macros.push_back(&m);
  if (macros.empty()) {
    out += "(none)\n";
  } else {
    std::stable_sort(macros.begin(), macros.end(),
                     [](const Macro* a, const Macro* b) { return a->mname < b->mname; });
    two_columns(out, macros, render_macro);
  }

  out += "\n\nAliases (sorted alphabetically):\n";
  out += "Name                                    Value\n" + kRule;
  if (k.aliases.empty()) {
    out += "(none)\n";
  } else {
    std::stable_sort(k.aliases.begin(), k.aliases.end(), by_name);
    for (const Symbol* a : k.aliases)
      out += strprintf("%-38s  %s\n", a->sname.c_str(), a->string.c_str());
  }
  return out;
}

}  // namespace rulc
