// The converter between the protocol's positions and the analysis's byte columns, in both
// encodings a client may agree on.
#include <gtest/gtest.h>

#include <string>

#include "lsp/converter.h"

namespace rul_lsp::testing {
namespace {

// a, e acute (2 bytes), b, a face outside the BMP (4 bytes, a surrogate pair), c
const std::string kLine = "a\xc3\xa9" "b\xf0\x9f\x98\x80" "c";

SourceFile file_of(const std::shared_ptr<const std::string>& text) {
  return SourceFile{"m.rul", "/w/m.rul", text, LineIndex(*text)};
}

TEST(Converter, SpansCountInTheAgreedEncoding) {
  const auto text = std::make_shared<const std::string>("x\n" + kLine + "\n");
  const SourceFile f = file_of(text);
  struct Case {
    Encoding encoding;
    Span span;
    std::size_t begin, end;
  } cases[] = {
      {Encoding::Utf16, Span{0, 1, 8, 1}, 5, 6},  // the pair counts two units
      {Encoding::Utf8, Span{0, 1, 8, 1}, 8, 9},
      {Encoding::Utf16, Span{0, 1, 4, 4}, 3, 5},
      {Encoding::Utf16, Span{0, 1, std::nullopt, 0}, 0, 6},  // a whole line
      {Encoding::Utf8, Span{0, 1, std::nullopt, 0}, 0, 9},
  };
  for (const Case& c : cases) {
    const proto::Range r = Converter(c.encoding).to_proto(f, c.span);
    EXPECT_EQ(r, (proto::Range{{1, c.begin}, {1, c.end}})) << c.begin;
  }
  // a file that could not be read is placed at the start of the line
  EXPECT_EQ(Converter().to_proto(SourceFile{}, Span{1, 3, 5, 2}), (proto::Range{{3, 0}, {3, 0}}));
}

TEST(Converter, PositionsFromTheClientBecomeByteColumns) {
  const std::string text = kLine + "\nz";
  const LineIndex lines(text);
  struct Case {
    Encoding encoding;
    proto::Position p;
    std::size_t line, column;
  } cases[] = {
      {Encoding::Utf16, {0, 2}, 0, 3},
      {Encoding::Utf16, {0, 5}, 0, 8},
      {Encoding::Utf16, {0, 4}, 0, 8},   // inside the pair: after it
      {Encoding::Utf16, {0, 99}, 0, 9},  // past the line's end: its end
      {Encoding::Utf8, {0, 8}, 0, 8},
      {Encoding::Utf8, {1, 7}, 1, 1},
      {Encoding::Utf16, {5, 0}, 1, 1},   // past the last line: the end of the text
  };
  for (const Case& c : cases) {
    const Position at = Converter(c.encoding).from_proto(lines, c.p);
    EXPECT_EQ(at.line, c.line) << c.p.line << ":" << c.p.character;
    EXPECT_EQ(at.character, c.column) << c.p.line << ":" << c.p.character;
  }
}

TEST(Converter, UsesUtf8OnlyWhereTheClientOffersIt) {
  EXPECT_EQ(Converter::agreed({"utf-32", "utf-8"}).encoding_name(), "utf-8");
  EXPECT_EQ(Converter::agreed({"utf-16"}).encoding_name(), "utf-16");
  EXPECT_EQ(Converter::agreed({}).encoding_name(), "utf-16");
}

}  // namespace
}  // namespace rul_lsp::testing
