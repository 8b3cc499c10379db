// Messages: a masking sink writes the control characters of a text as '?', whether the text
// is written whole or formatted; a plain one writes every byte as given.
#include <gtest/gtest.h>

#include <string>

#include "common/text_sink.h"

namespace tarsel::testing {
namespace {

using namespace std::string_literals;

// Each byte at the edges of the masked ranges, and tab and line feed, which stay.
const std::string kEdges = "\x01\x08\t\n\x0b\x0d\x1b\x1f \x7e\x7f\x80\xff"s;
const std::string kMasked = "??\t\n???? \x7e?\x80\xff"s;

TEST(TextSink, MaskingWritesControlCharactersAsQuestionMarks) {
  std::string captured;
  TextSink sink(&captured);
  sink.mask_control_characters();
  sink.write(kEdges);
  sink.printf("<%s>", kEdges.c_str());
  EXPECT_EQ(captured, kMasked + "<" + kMasked + ">");
}

// Long texts are looked at many bytes at once: every byte value, in the middle of one.
TEST(TextSink, MaskingFindsEveryControlCharacterInALongText) {
  for (int byte = 1; byte < 256; ++byte) {
    std::string text(48, 'a');
    text[17] = static_cast<char>(byte);
    const bool masked = (byte < 32 && byte != '\t' && byte != '\n') || byte == 127;
    std::string expected = text;
    if (masked) expected[17] = '?';
    std::string captured;
    TextSink sink(&captured);
    sink.mask_control_characters();
    sink.write(text);
    EXPECT_EQ(captured, expected) << "byte " << byte;
    mask_control_characters(text.data(), text.size());
    EXPECT_EQ(text, expected) << "byte " << byte;
  }
}

TEST(TextSink, PlainSinkKeepsEveryByte) {
  std::string captured;
  TextSink sink(&captured);
  sink.write(kEdges);
  sink.printf("%s", kEdges.c_str());
  EXPECT_EQ(captured, kEdges + kEdges);
}

}  // namespace
}  // namespace tarsel::testing
