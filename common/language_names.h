// The words of the rule language that a program cannot take as names of its own: the
// keywords and the names every program starts with. Both tools read them.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tarsel {

// Every keyword, sorted; include aside, which names a file and gives no token.
inline constexpr std::array<std::string_view, 36> kKeywordWords = {
    "alias",        "constant",       "date",
    "day_of_month", "day_of_week",    "else",
    "gandry_data",  "if",             "io_error_occurs",
    "load_data_to", "macro",          "module_param",
    "module_point", "month",          "number",
    "receive_ir",   "receive_x10",    "send_gandry_thermostat",
    "send_page",    "send_rcs_x10",   "set_slave_variable",
    "string",       "time_of_day",    "timer",
    "touch_button_pressed", "transmit_ascii_message", "transmit_ir",
    "transmit_voxlet", "transmit_x10", "transmit_x10_group",
    "variable",     "x10_preset_dim", "x10_quick_off",
    "x10_quick_on", "x10_status_change", "year",
};
inline constexpr std::string_view kIncludeWord = "include";

// The guard variable of the initialisation preamble.
inline constexpr std::string_view kGuardVariableName = "_pgm_initialized";

struct PredefinedNumber {
  std::string_view name;
  int value;
};

// The predefined numeric constants, in the order rulc defines them: the makers and groups
// before the status words (status_words() of encodings.h), the others after.
std::span<const PredefinedNumber> predefined_makers_and_groups();
std::span<const PredefinedNumber> predefined_other_numbers();

// Whether word is a keyword, include among them.
bool is_keyword(std::string_view word);
// Whether word is a name every program starts with: a predefined constant or the guard.
bool is_predefined_name(std::string_view word);
// A name is a letter, then letters, digits and _ . + -.
constexpr bool is_name_letter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
constexpr bool is_name_char(char ch) {
  return is_name_letter(ch) || (ch >= '0' && ch <= '9') || ch == '_' || ch == '.' || ch == '+' ||
         ch == '-';
}
// Whether word reads as one name.
bool is_name_text(std::string_view word);

}  // namespace tarsel
