// Small program images built record by record for the decompiler's tests.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/constants.h"
#include "common/image.h"
#include "decompiler/ruld.h"

namespace ruld::testing {

// Six bytes in record order written in hex, with any blanks or dashes between them:
// "a0 00 05 80 07 00" or "a000-0580-0700".
inline tarsel::Instruction instruction(std::string_view hex) {
  std::string digits;
  for (char c : hex)
    if (c != ' ' && c != '-') digits += c;
  if (digits.size() != 12) throw std::invalid_argument("six bytes expected: " + std::string(hex));
  std::uint8_t b[6];
  for (int i = 0; i < 6; ++i)
    b[i] = static_cast<std::uint8_t>(std::stoi(digits.substr(2 * i, 2), nullptr, 16));
  return {b[0], b[1], b[2], b[3], b[4], b[5]};
}

// An image whose records are filled from the first; the rest stay empty.
class ImageFixture {
 public:
  ImageFixture& add(std::string_view hex, std::string_view comment = "") {
    return put(next_++, hex, comment);
  }
  ImageFixture& put(int record, std::string_view hex, std::string_view comment = "") {
    tarsel::write_record(&bytes_.at(static_cast<std::size_t>(record) * tarsel::kRecordSize),
                         instruction(hex), comment);
    return *this;
  }
  // For texts of exactly 80 characters, which have no terminator.
  std::uint8_t* comment_field(int record) {
    return &bytes_.at(static_cast<std::size_t>(record) * tarsel::kRecordSize +
                      tarsel::kInstructionSize);
  }
  Image image() const { return Image(bytes_.data(), tarsel::kImageSize); }

 private:
  std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(tarsel::kImageSize);
  int next_ = 0;
};

inline std::string decompile(const ImageFixture& f, const Options& options) {
  Decompilation d;
  d.options = options;
  std::string out;
  dump_output(d, f.image(), out);
  return out;
}

}  // namespace ruld::testing
