// Keyword lookup: every word of the table is found with its code, and nothing else is.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "compiler/keywords.h"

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

}  // namespace
}  // namespace rulc::testing
