// Keyword lookup: every word of the table is found with its code, and nothing else is.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "compiler/keywords.h"
#include "compiler/scanner.h"

namespace rulc::testing {
namespace {

TEST(Keywords, EveryWordAndNoNearMiss) {
  std::set<std::string> words;
  for (const Keyword& k : keywords()) words.emplace(k.word);
  for (const Keyword& k : keywords()) {
    const std::string w(k.word);
    EXPECT_EQ(keyword_code(w), k.code) << w;
    std::string upper = w;
    upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    for (const std::string& miss : {w + "x", w.substr(0, w.size() - 1), upper, "_" + w})
      if (!words.count(miss)) {
        EXPECT_EQ(keyword_code(miss), 0) << miss;
      }
  }
  for (const char* miss : {"", "include", "x", "t", "zebra", "\xff"}) EXPECT_EQ(keyword_code(miss), 0) << miss;
  // longer than any keyword: 32 and 64 characters, beginning as keywords begin
  for (const std::string& miss : {std::string(32, 't'), std::string(64, 's'),
                                  "transmit_ascii_message" + std::string(42, '_')})
    EXPECT_EQ(keyword_code(miss), 0) << miss;
}

// The words of declarations, macros and if are no statement words; every other keyword begins
// a condition or an action. Each word keeps the token the parser reads it as.
TEST(Keywords, StatementWordsAndTheirTokens) {
  const std::set<std::string> structure = {"alias", "constant", "else",   "if",      "macro",
                                           "number", "string",  "timer", "variable"};
  for (const Keyword& k : keywords())
    EXPECT_EQ(is_statement_word(k.code), !structure.count(std::string(k.word))) << k.word;
  EXPECT_FALSE(is_statement_word(T_IDENTIFIER));
  EXPECT_FALSE(is_statement_word('('));
  struct Case {
    const char* word;
    int code;
  };
  for (const Case& c : {Case{"alias", T_ALIAS}, Case{"date", T_DATE}, Case{"if", T_IF},
                        Case{"module_point", T_MODULE_POINT}, Case{"send_page", T_SEND_PAGE},
                        Case{"transmit_x10", T_TRANSMIT_X10}, Case{"transmit_x10_group", T_TRANSMIT_X10_GROUP},
                        Case{"variable", T_VARIABLE}, Case{"year", T_YEAR}})
    EXPECT_EQ(keyword_code(c.word), c.code) << c.word;
}

}  // namespace
}  // namespace rulc::testing
