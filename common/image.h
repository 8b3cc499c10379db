// The 86-byte instruction record and the 176128-byte program image.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/constants.h"

namespace tarsel {

// The six instruction bytes, in record order.
struct Instruction {
  std::uint8_t subcode = 0;
  std::uint8_t code = 0;
  std::uint8_t address_LSB = 0;
  std::uint8_t address_MSB = 0;
  std::uint8_t constant_LSB = 0;
  std::uint8_t constant_MSB = 0;

  friend bool operator==(const Instruction&, const Instruction&) = default;
};

// MSB x 256 + LSB, each taken as an unsigned byte.
constexpr unsigned merge_LSB_MSB(unsigned lsb, unsigned msb) {
  return (msb & 0xFFu) * 256u + (lsb & 0xFFu);
}

// The inverse of merge_LSB_MSB for a value 0..65535 (higher bits are dropped).
constexpr void split_LSB_MSB(unsigned value, std::uint8_t& lsb, std::uint8_t& msb) {
  lsb = static_cast<std::uint8_t>(value & 0xFFu);
  msb = static_cast<std::uint8_t>((value >> 8) & 0xFFu);
}

constexpr bool is_empty_record(const Instruction& i) {
  return i.subcode == 0 && i.code == 0 && i.address_LSB == 0 && i.address_MSB == 0 &&
         i.constant_LSB == 0 && i.constant_MSB == 0;
}

constexpr bool is_end_of_program(const Instruction& i) {
  return i.code == kEndOfProgramCode && i.subcode == kEndOfProgramSubcode;
}

// Reads the instruction bytes of a record (at least kInstructionSize bytes).
Instruction read_instruction(const std::uint8_t* record);

// The record's text: up to the first NUL, never more than kCommentSize characters.
std::string_view record_comment(const std::uint8_t* record);

// Fills a whole record: the instruction, then the text cut to kCommentSize and NUL-padded.
void write_record(std::uint8_t* record, const Instruction& instruction, std::string_view comment);

}  // namespace tarsel
