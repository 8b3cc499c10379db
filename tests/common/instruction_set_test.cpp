// Code bytes, subcode bytes and the kind table: the look-ups both tools depend on.
#include "common/instruction_set.h"

#include <gtest/gtest.h>

namespace tarsel {
namespace {

TEST(CodeByte, Classifies) {
  struct Case {
    unsigned code, subcode;
    CodeMeaning meaning;
    StatementType type;
    int cls;
  };
  using enum CodeMeaning;
  using T = StatementType;
  const Case cases[] = {
      {0, 0, Condition, T::If, 0},      {3, 0, Condition, T::If, 3},
      {0, 224, Condition, T::If, 0},    // subcode 224 marks the end only with code 127
      {12, 0, Condition, T::And, 0},    {13, 0, Condition, T::And, 1},
      {15, 0, Condition, T::And, 3},    {16, 0, Condition, T::Or, 0},
      {19, 0, Condition, T::Or, 3},     {4, 0, Action, T::Then, 0},
      {7, 0, Action, T::Then, 3},       {8, 0, Action, T::Else, 0},
      {11, 0, Action, T::Else, 3},      {127, 224, EndOfProgram, T::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CodeInfo info = classify_code(c.code, c.subcode);
    EXPECT_EQ(info.meaning, c.meaning);
    if (c.meaning == Condition || c.meaning == Action) {
      EXPECT_EQ(info.type, c.type);
      EXPECT_EQ(info.cls, c.cls);
    }
  }
}

TEST(CodeByte, ValuesWithoutMeaning) {
  for (unsigned code : {20u, 21u, 64u, 126u, 128u, 200u, 255u, 256u, 1000u})
    EXPECT_EQ(classify_code(code, 0).meaning, CodeMeaning::NoMeaning) << code;
  // 127 is the end of program only together with subcode 224.
  for (unsigned subcode : {0u, 1u, 0xE1u, 0xF0u, 0x1E0u})
    EXPECT_EQ(classify_code(127, subcode).meaning, CodeMeaning::NoMeaning) << subcode;
}

TEST(CodeByte, FormedCodesReadBack) {
  using enum StatementType;
  EXPECT_EQ(form_code(And, 1), 13);  // And and Or add 12 and 16, not 4 and 8
  EXPECT_EQ(form_code(Or, 3), 19);
  EXPECT_EQ(form_code(Else, 2), 10);
  EXPECT_EQ(form_code(Then, 3), 7);
  for (StatementType c : {If, And, Or, Then, Else})
    for (int cls = 0; cls < 4; ++cls) {
      CodeInfo info = classify_code(static_cast<unsigned>(form_code(c, cls)), 0);
      EXPECT_EQ(info.type, c);
      EXPECT_EQ(info.cls, cls);
      bool action = c == Then || c == Else;
      EXPECT_EQ(info.meaning, action ? CodeMeaning::Action : CodeMeaning::Condition);
    }
}

TEST(SubcodeByte, SplitsIntoKindAndLowNibble) {
  EXPECT_EQ(subcode_kind(0xA3), 0xA0u);
  EXPECT_EQ(subcode_low(0xA3), 3u);
  // A timer assignment written as 0x83 is the same kind as 0x80.
  EXPECT_EQ(find_kind(Side::Action, 0, subcode_kind(0x83)), find_kind(Side::Action, 0, 0x80));
}

TEST(KindTable, ImpossibleClassesAndKinds) {
  EXPECT_EQ(find_kind(Side::Condition, 4, 0x00), nullptr);
  EXPECT_EQ(find_kind(Side::Action, 255, 0x00), nullptr);
  EXPECT_EQ(find_kind(Side::Condition, 0, 0x100), nullptr);
  EXPECT_EQ(find_kind(Side::Condition, 0, 0x01), nullptr);
  EXPECT_EQ(find_kind(Side::Action, 0, 0x83), nullptr);  // a whole subcode is not a kind
}

TEST(KindTable, VariableFlagBitPerKind) {
  const KindInfo& time = kind_info(KindId::TimeOfDay);
  EXPECT_TRUE(has_variable_flag(time, 0x20));
  EXPECT_FALSE(has_variable_flag(time, 0x80));  // sunset, not a variable
  EXPECT_FALSE(has_variable_flag(time, 0x40));
  EXPECT_TRUE(has_variable_flag(kind_info(KindId::ModuleParam), 0x85));
  EXPECT_FALSE(has_variable_flag(kind_info(KindId::ModuleParam), 0x3F));
  EXPECT_TRUE(has_variable_flag(kind_info(KindId::TimerAssign), 0x80));
  EXPECT_TRUE(has_variable_flag(kind_info(KindId::TransmitAsciiMessage), 0x85));
  EXPECT_FALSE(has_variable_flag(kind_info(KindId::ReceiveX10), 0x80));
  EXPECT_FALSE(has_variable_flag(kind_info(KindId::Date), 0x80));  // a date has no variable form
}

}  // namespace
}  // namespace tarsel
