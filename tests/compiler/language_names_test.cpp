// The shared lists of keywords and predefined names, which ruld reads to tell whether rulc
// takes a word as a name of the user's own, agree with what rulc does with the word.
#include <gtest/gtest.h>

#include <string>

#include "common/encodings.h"
#include "common/language_names.h"
#include "tests/compiler/core_fixture.h"

namespace rulc::testing {
namespace {

bool user_name(const std::string& word) {
  return tarsel::is_name_text(word) && !tarsel::is_keyword(word) &&
         !tarsel::is_predefined_name(word);
}

// A word rulc takes as a name compiles as a declared and used variable.
bool rulc_takes(const std::string& word) {
  return compile("variable " + word + ";\nif (" + word + " = 1) send_page(1);\n").status == 0;
}

TEST(LanguageNames, TellTheNamesRulcTakes) {
  struct Case {
    const char* word;
    bool name;
  };
  const Case cases[] = {
      {"a", true},        {"x+1", true},        {"k2+", true},      {"a.b-c_d", true},
      {"B", true},        {"iffy", true},       {"monday", true},   {"Variable_5", true},
      {"_x", false},      {"1a", false},        {"a b", false},     {"a/b", false},
      {"", false},        {"caf\xc3\xa9", false}, {"if", false},    {"else", false},
      {"include", false}, {"timer", false},     {"x10_quick_on", false},
      {"Monday", false},  {"Is_on", false},     {"PCS", false},     {"Preset_dim_1", false},
      {"_pgm_initialized", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(user_name(c.word), c.name);
    EXPECT_EQ(rulc_takes(c.word), c.name);
  }
}

TEST(LanguageNames, EveryKeywordAndPredefinedNameIsRefusedAsAVariable) {
  for (std::string_view w : tarsel::kKeywordWords) EXPECT_FALSE(rulc_takes(std::string(w))) << w;
  for (const tarsel::StatusWord& w : tarsel::status_words()) {
    EXPECT_TRUE(tarsel::is_predefined_name(w.constant_name));
    EXPECT_FALSE(rulc_takes(std::string(w.constant_name))) << w.constant_name;
  }
  for (auto list : {tarsel::predefined_makers_and_groups(), tarsel::predefined_other_numbers()})
    for (const tarsel::PredefinedNumber& p : list) {
      EXPECT_TRUE(tarsel::is_predefined_name(p.name));
      EXPECT_FALSE(rulc_takes(std::string(p.name))) << p.name;
    }
}

}  // namespace
}  // namespace rulc::testing
