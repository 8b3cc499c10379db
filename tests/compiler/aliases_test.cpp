// Every word an alias may stand for: used through an alias, it compiles as the word itself.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/keywords.h"
#include "tests/compiler/core_fixture.h"

namespace rulc::testing {
namespace {

struct AliasWordCase {
  std::string_view word;
  std::string_view body;  // @ stands for the word, or for the alias of it
};

// Each use is one where another word in its place would change the bytes or fail.
constexpr AliasWordCase kAliasWords[] = {
    {"alias", "@ when = \"if\";\nwhen (x > 1) y = 2;\n"},
    {"constant", "@ k = 5;\nif (x = k) y = 1;\n"},
    {"variable", "@ z;\nif (z = 1) y = 1;\n"},
    {"timer", "@ u;\nif (u = 1) y = 1;\n"},
    // type words are read only inside a parameter list, where every name is a parameter's:
    // their aliases are accepted but never read as the type
    {"number", "if (x > 1) y = 1;\n"},
    {"string", "if (x > 1) y = 1;\n"},
    {"macro", "@ m() { y = 1; }\nif (x > 1) m();\n"},
    {"if", "@ (x > 1) y = 2;\n"},
    {"else", "if (x > 1) y = 2; @ y = 3;\n"},
    {"module_point", "if (@(\"3/5\", Is_on)) @(12, 2, Turns_off);\n"},
    {"module_param", "if (@(5, 2) > 3) y = 1;\n"},
    {"receive_x10", "if (@(\"A/1\")) y = 1;\n"},
    {"gandry_data", "if (@(5) > 3) y = 1;\n"},
    {"time_of_day", "if (@ = \"17:30\") y = 1;\n"},
    {"month", "if (@ = 5) y = 1;\n"},
    {"day_of_month", "if (@ = 5) y = 1;\n"},
    {"day_of_week", "if (@ = 5) y = 1;\n"},
    {"year", "if (@ = 5) y = 1;\n"},
    {"date", "if (@ = \"02/29/2000\") y = 1;\n"},
    {"receive_ir", "if (@(5)) y = 1;\n"},
    {"x10_status_change", "if (@(\"C/5\", On_command_pair)) y = 1;\n"},
    {"io_error_occurs", "if (@) y = 1;\n"},
    {"touch_button_pressed", "if (@(\"3/20\")) y = 1;\n"},
    {"set_slave_variable", "if (x > 1) @(\"Tarsel\", 5, 5, 100);\n"},
    {"load_data_to", "if (x > 1) @(y);\n"},
    {"transmit_x10", "if (x > 1) @(\"B/21\", 3);\n"},
    {"transmit_ir", "if (x > 1) @(5);\n"},
    {"send_rcs_x10", "if (x > 1) @(\"A\", \"Setpoint\", 75);\n"},
    {"send_gandry_thermostat", "if (x > 1) @(5, \"System Mode Heat\");\n"},
    {"x10_preset_dim", "if (x > 1) @(PCS, \"A/1\", 31);\n"},
    {"x10_quick_on", "if (x > 1) @(\"A/3\");\n"},
    {"x10_quick_off", "if (x > 1) @(\"A/3\");\n"},
    {"send_page", "if (x > 1) @(3);\n"},
    {"transmit_x10_group", "if (x > 1) @(\"C\", Group_to_preset, 63);\n"},
    {"transmit_voxlet", "if (x > 1) @(12, 3);\n"},
    {"transmit_ascii_message", "if (x > 1) @(5, 7);\n"},
    {"&&", "if (x > 1 @ y > 2) y = 1;\n"},
    {"||", "if (x > 1 @ y > 2) y = 1;\n"},
    {"=", "if (x @ 1) y @ 2;\n"},
    {"+=", "if (x > 1) y @ 2;\n"},
    {"-=", "if (x > 1) y @ 2;\n"},
    {"*=", "if (x > 1) y @ 2;\n"},
    {"/=", "if (x > 1) y @ 2;\n"},
    {">", "if (x @ 1) y = 2;\n"},
    {"<", "if (x @ 1) y = 2;\n"},
    {"!=", "if (x @ 1) y = 2;\n"},
    {"B>", "if (x @ 1) y = 2;\n"},
    {"B<", "if (x @ 1) y = 2;\n"},
    {"B!", "if (x @ 1) y = 2;\n"},
    {"B=", "if (x @ 1) y = 2;\n"},
};

std::string replaced(std::string_view body, std::string_view by) {
  std::string out;
  for (char ch : body) {
    if (ch == '@')
      out += by;
    else
      out += ch;
  }
  return out;
}

std::vector<std::array<int, 6>> instruction_bytes(const Compiled& r) {
  std::vector<std::array<int, 6>> out;
  for (const Record& record : r.program()) out.push_back(record.bytes);
  return out;
}

TEST(Aliases, EveryAliasWordCompilesAsTheWordItself) {
  const std::string declarations = "variable x;\nvariable y;\n";
  for (const AliasWordCase& t : kAliasWords) {
    SCOPED_TRACE(t.word);
    // the alias word B! stands for the operator B!=
    const std::string_view written = t.word == "B!" ? "B!=" : t.word;
    Compiled direct = compile(declarations + replaced(t.body, written));
    ASSERT_EQ(direct.status, 0) << direct.err;
    Compiled aliased = compile(declarations + "alias Word = \"" + std::string(t.word) + "\";\n" +
                               replaced(t.body, "Word"));
    ASSERT_EQ(aliased.status, 0) << aliased.err;
    EXPECT_EQ(instruction_bytes(aliased), instruction_bytes(direct));
  }
}

TEST(Aliases, EveryKeywordHasAnAliasWordCase) {
  for (const Keyword& k : keywords()) {
    const bool listed = std::any_of(std::begin(kAliasWords), std::end(kAliasWords),
                                    [&](const AliasWordCase& t) { return t.word == k.word; });
    EXPECT_TRUE(listed) << k.word;
  }
}

}  // namespace
}  // namespace rulc::testing
