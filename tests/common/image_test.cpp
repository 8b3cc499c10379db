// Records of the program image: the six instruction bytes, the 80-character text, 16-bit words.
#include "common/image.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tarsel {
namespace {

// Two records back to back, so a text that fills its field can be seen to stop there.
struct TwoRecords : ::testing::Test {
  std::array<std::uint8_t, 2 * kRecordSize> bytes{};
  std::uint8_t* first = bytes.data();
  std::uint8_t* second = bytes.data() + kRecordSize;
};

TEST_F(TwoRecords, InstructionBytesInRecordOrder) {
  Instruction i{0xA0, 0x00, 0x05, 0x80, 0x07, 0x00};
  write_record(first, i, "if (x > y) {");
  EXPECT_EQ(first[0], 0xA0);
  EXPECT_EQ(first[3], 0x80);
  EXPECT_EQ(read_instruction(first), i);
  EXPECT_EQ(record_comment(first), "if (x > y) {");
}

TEST_F(TwoRecords, TextOfEightyCharactersHasNoTerminator) {
  std::string eighty(kCommentSize, 'x');
  write_record(first, Instruction{}, eighty);
  write_record(second, Instruction{0xE0, 0x7F, 0, 0, 0, 0}, "End of Program");
  EXPECT_EQ(first[kRecordSize - 1], 'x');
  EXPECT_EQ(record_comment(first), eighty);  // stops at the field's end, not the next record
  EXPECT_EQ(record_comment(second), "End of Program");
}

TEST_F(TwoRecords, LongerTextIsCutAndShorterTextIsPadded) {
  write_record(first, Instruction{}, std::string(100, 'y'));
  EXPECT_EQ(record_comment(first), std::string(kCommentSize, 'y'));
  EXPECT_EQ(second[0], 0);  // the cut text did not spill into the next record
  write_record(first, Instruction{}, "ab");
  EXPECT_EQ(record_comment(first), "ab");
  for (int k = kInstructionSize + 2; k < kRecordSize; ++k) ASSERT_EQ(first[k], 0) << k;
  write_record(first, Instruction{}, "");
  EXPECT_EQ(record_comment(first), "");
}

TEST(Words, Merge) {
  EXPECT_EQ(merge_LSB_MSB(0x34, 0x12), 0x1234u);
  EXPECT_EQ(merge_LSB_MSB(0x1FF, 0x2FF), 0xFFFFu);  // each part is taken as a byte
}

TEST(Records, EmptyAndEndOfProgram) {
  EXPECT_TRUE(is_empty_record(Instruction{}));
  EXPECT_FALSE(is_empty_record(Instruction{0, 0, 0, 0, 0, 1}));
  EXPECT_TRUE(is_end_of_program(Instruction{0xE0, 0x7F, 0, 0, 0, 0}));
  EXPECT_TRUE(is_end_of_program(Instruction{0xE0, 0x7F, 1, 2, 3, 4}));
  EXPECT_FALSE(is_end_of_program(Instruction{0x00, 0x7F, 0, 0, 0, 0}));
  EXPECT_FALSE(is_end_of_program(Instruction{0xE0, 0x00, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace tarsel
