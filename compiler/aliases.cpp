// Aliases: a name that the scanner hands over as a keyword, connective or operator.
#include "compiler/aliases.h"

#include <array>
#include <string_view>

#include "compiler/diagnostics.h"
#include "compiler/scanner.h"
#include "compiler/symbols.h"

namespace rulc {
namespace {

struct AliasWord {
  std::string_view word;
  int code;
};

// "=" stands for "=" and "==", "B!" for "B!=" and "B!==", "B=" for "B=" and "B==".
constexpr std::array<AliasWord, 50> kAliasWords = {{
    {"alias", T_ALIAS}, {"constant", T_CONSTANT}, {"timer", T_TIMER}, {"variable", T_VARIABLE},
    {"number", T_NUMBER}, {"string", T_STRING}, {"macro", T_MACRO},
    {"if", T_IF}, {"else", T_ELSE},
    {"module_point", T_MODULE_POINT}, {"module_param", T_MODULE_PARAM},
    {"receive_x10", T_RECEIVE_X10}, {"gandry_data", T_GANDRY_DATA},
    {"time_of_day", T_TIME_OF_DAY}, {"month", T_MONTH}, {"day_of_month", T_DAY_OF_MONTH},
    {"day_of_week", T_DAY_OF_WEEK}, {"year", T_YEAR}, {"date", T_DATE},
    {"receive_ir", T_RECEIVE_IR}, {"x10_status_change", T_X10_STATUS_CHANGE},
    {"io_error_occurs", T_IO_ERROR_OCCURS}, {"touch_button_pressed", T_TOUCH_BUTTON_PRESSED},
    {"set_slave_variable", T_SET_SLAVE_VARIABLE}, {"load_data_to", T_LOAD_DATA_TO},
    {"transmit_x10", T_TRANSMIT_X10}, {"transmit_ir", T_TRANSMIT_IR},
    {"send_rcs_x10", T_SEND_RCS_X10}, {"send_gandry_thermostat", T_SEND_GANDRY_THERMOSTAT},
    {"x10_preset_dim", T_X10_PRESET_DIM}, {"x10_quick_on", T_X10_QUICK_ON},
    {"x10_quick_off", T_X10_QUICK_OFF}, {"send_page", T_SEND_PAGE},
    {"transmit_x10_group", T_TRANSMIT_X10_GROUP}, {"transmit_voxlet", T_TRANSMIT_VOXLET},
    {"transmit_ascii_message", T_TRANSMIT_ASCII_MESSAGE},
    {"&&", T_AND}, {"||", T_OR},
    {"=", T_EQUALS}, {"+=", T_ADD_ASSIGN}, {"-=", T_SUBTRACT_ASSIGN},
    {"*=", T_MULTIPLY_ASSIGN}, {"/=", T_DIVIDE_ASSIGN},
    {">", T_GREATER}, {"<", T_LESS}, {"!=", T_NOT_EQUAL}, {"B>", T_BECOMES_GREATER},
    {"B<", T_BECOMES_LESS}, {"B!", T_BECOMES_NOT_EQUAL}, {"B=", T_BECOMES_EQUAL},
}};

int alias_code(std::string_view word) {
  for (const AliasWord& a : kAliasWords)
    if (a.word == word) return a.code;
  return 0;
}

}  // namespace

void define_alias(Compilation& c, Symbol* name, const String* word) {
  const std::string& text = word->value;
  if (name->defined != DEF_NONE) {
    if (name->stype == ST_STRING_CONSTANT)
      warning(c, "Overwriting %s definition of %s (was \"%s\", now function \"%s\")",
              origin_name(name->defined), name->sname.c_str(), name->string.c_str(),
              text.c_str());
    else if (name->stype == ST_NUMERIC_CONSTANT)
      warning(c, "Overwriting %s definition of %s (was %d, now function \"%s\")",
              origin_name(name->defined), name->sname.c_str(), name->number, text.c_str());
    else
      warning(c, "Overwriting user definition of %s (was function \"%s\", now function \"%s\")",
              name->sname.c_str(), name->string.c_str(), text.c_str());
  }
  name->string = text;
  name->stype = ST_ALIAS;
  const int code = alias_code(text);
  if (code == 0) myabort(c, 30, "statement not found (%s)", text.c_str());
  name->number = code;
  stamp_definition(c, *name);
}

}  // namespace rulc
