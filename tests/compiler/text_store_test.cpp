// Kept texts: every copy reads back whole, across block ends, long or holding NUL bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/text_store.h"

namespace rulc::testing {
namespace {

TEST(TextStore, KeepsEveryTextWholeAndApart) {
  TextStore store;
  std::vector<std::string> originals;
  std::vector<Text> kept;
  // enough short texts to fill several blocks, with a long one and empty ones among them
  for (int i = 0; i < 30000; ++i) {
    std::string s = i % 7919 == 0 ? std::string(100000, static_cast<char>('a' + i % 26))
                    : i % 5 == 0  ? std::string()
                                  : "name" + std::to_string(i);
    originals.push_back(s);
    kept.push_back(store.keep(s));
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    ASSERT_EQ(kept[i].view(), originals[i]) << i;
    ASSERT_EQ(kept[i].c_str()[kept[i].size()], '\0') << i;
  }
}

TEST(TextStore, ANulByteStaysInTheTextButEndsItsCString) {
  TextStore store;
  const std::string with_nul("dt1\0x", 5);
  Text t = store.keep(with_nul);
  EXPECT_EQ(t.size(), 5u);
  EXPECT_EQ(std::string(t), with_nul);
  EXPECT_STREQ(t.c_str(), "dt1");
  EXPECT_TRUE(Text().empty());
  EXPECT_STREQ(Text().c_str(), "");
}

}  // namespace
}  // namespace rulc::testing
