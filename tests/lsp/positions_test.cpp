// Lines of a text whose line ends mix LF and CR LF, against the text the compiler reads.
#include <gtest/gtest.h>

#include "lsp/positions.h"

namespace rul_lsp::testing {
namespace {

TEST(LineIndex, FoldedOffsetsFindTheirLinesWhenCrLfStartsPartway) {
  // raw:    a \n b \r \n c \r \n d    the compiler reads a \n b \n c \n d
  const LineIndex lines("a\nb\r\nc\r\nd");
  struct Case {
    std::size_t folded, line, column;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, 2, 0}, {6, 3, 0}, {7, 3, 1}};
  std::size_t hint = 0;
  for (const Case& t : cases) {
    SCOPED_TRACE(t.folded);
    const Position p = lines.from_folded(t.folded);
    EXPECT_EQ(p.line, t.line);
    EXPECT_EQ(p.character, t.column);
    const Position hinted = lines.from_folded(t.folded, hint);
    EXPECT_EQ(hinted.line, t.line);
    EXPECT_EQ(hinted.character, t.column);
  }
  EXPECT_EQ(lines.line(1), "b");
  EXPECT_EQ(lines.line_start(3), 8u);
  EXPECT_EQ(lines.offset(Position{2, 1}, Encoding::Utf8), 6u);
}

}  // namespace
}  // namespace rul_lsp::testing
