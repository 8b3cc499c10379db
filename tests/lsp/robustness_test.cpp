// Documents no editor should send, and the server still answers.
#include <gtest/gtest.h>

#include <string>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

// The rule is 71 bytes, so 50 MiB hold about 738,000 of them. At two records a rule, the limit of
// 2048 is used up after 1024 rules, and the server must report that once, not for each rule beyond
// it.
TEST(Robustness, FiftyMegabyteDocument) {
  tarsel::testing::ScratchDir dir;
  Client c;
  c.initialize(dir.path().string());
  std::string text = "variable x;\n";
  const std::string rule = "if (x > 1) x = 2; # a rule, and a comment to make the line long enough\n";
  while (text.size() < (std::size_t{50} << 20)) text += rule;
  c.open(dir.file("big.rul"), text);
  const json d = c.diagnostics(dir.file("big.rul"));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["message"], "too many output lines (max 2048)");
  // the server goes on
  c.change(dir.file("big.rul"), json::array({{{"text", "variable x;\nif (x > 1) x = 2;\n"}}}));
  EXPECT_EQ(c.diagnostics(dir.file("big.rul")), json::array());
}

TEST(Robustness, NulByteReadsAsInRulc) {
  tarsel::testing::ScratchDir dir;
  Client c;
  c.initialize(dir.path().string());
  // The NUL is added as a string of its own because a literal converted to a string would end
  // there.
  const std::string text = "variable x;\nif (x > 1) x = 2;\nif (x > 3) " + std::string(1, '\0') + "x = 4;\n";
  dir.write("nul.rul", text);
  c.open(dir.file("nul.rul"), text);
  const json d = c.diagnostics(dir.file("nul.rul"));
  ASSERT_EQ(d.size(), 1u) << d;
  const auto rulc = tarsel::testing::run_in(dir, "rulc nul.rul");
  // The same text goes to rulc from disk and to the server from the client. The diagnostic's code
  // must be rulc's exit status, and its message what rulc prints after the file, the line and
  // FATAL.
  EXPECT_EQ(d[0]["code"], rulc.status);
  EXPECT_EQ("nul.rul(3): FATAL: " + d[0]["message"].get<std::string>() + "\n", rulc.err);
}

}  // namespace
}  // namespace rul_lsp::testing
