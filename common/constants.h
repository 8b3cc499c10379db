// Sizes, codes and limits of the program image, shared by rulc and ruld.
#pragma once

#include <cstddef>

namespace tarsel {

inline constexpr int kRecordCount = 2048;
inline constexpr int kInstructionSize = 6;
inline constexpr int kCommentSize = 80;
inline constexpr int kRecordSize = kInstructionSize + kCommentSize;  // 86
inline constexpr std::size_t kImageSize =
    static_cast<std::size_t>(kRecordCount) * kRecordSize;  // 176128
static_assert(kImageSize == 176128);

// The end of program is code 127 together with subcode 224; neither alone.
inline constexpr int kEndOfProgramCode = 127;
inline constexpr int kEndOfProgramSubcode = 224;

// Tables the controller keeps: variable numbers 0..1023, timer numbers 0..63.
inline constexpr int kVariableCount = 1024;
inline constexpr int kTimerCount = 64;
// rulc numbers variables itself below this; a higher number, written in a declaration, can
// only be referenced.
inline constexpr int kAutomaticVariableLimit = 127;

// Flag in address_MSB marking the constant as a variable number.
inline constexpr int kVariableFlag = 0x80;
// time_of_day uses bit 5 instead, since bits 6 and 7 mark sunrise and sunset.
inline constexpr int kTimeVariableFlag = 0x20;
inline constexpr int kSunriseFlag = 0x40;
inline constexpr int kSunsetFlag = 0x80;
inline constexpr int kSunOffsetBias = 120;

}  // namespace tarsel
