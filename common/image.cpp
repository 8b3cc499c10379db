// Reading and writing single records of a program image.
#include "common/image.h"

#include <algorithm>
#include <cstring>

namespace tarsel {

// Converts between raw record bytes and their parts: the instruction bytes in a fixed order, then
// a text field. The reading and writing functions must agree on that byte order.
Instruction read_instruction(const std::uint8_t* record) {
  return Instruction{record[0], record[1], record[2], record[3], record[4], record[5]};
}

std::string_view record_comment(const std::uint8_t* record) {
  const char* text = reinterpret_cast<const char*>(record + kInstructionSize);
  const void* nul = std::memchr(text, 0, kCommentSize);
  std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text)
                           : static_cast<std::size_t>(kCommentSize);
  // The view points into record, so it is valid only while those bytes exist unchanged.
  return std::string_view(text, length);
}

void write_record(std::uint8_t* record, const Instruction& i, std::string_view comment) {
  record[0] = i.subcode;
  record[1] = i.code;
  record[2] = i.address_LSB;
  record[3] = i.address_MSB;
  record[4] = i.constant_LSB;
  record[5] = i.constant_MSB;
  std::uint8_t* text = record + kInstructionSize;
  // Clearing the whole field first removes the rest of an older, longer text.
  std::memset(text, 0, kCommentSize);
  std::size_t n = std::min(comment.size(), static_cast<std::size_t>(kCommentSize));
  if (n > 0) std::memcpy(text, comment.data(), n);
}

}  // namespace tarsel
