// Compiling rule sources in process: the image's records, the messages and the status.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/image.h"
#include "compiler/driver.h"

namespace rulc::testing {

// One record as a listing shows it: the six bytes and the text.
struct Record {
  std::array<int, 6> bytes;  // subcode, code, address LSB/MSB, constant LSB/MSB
  std::string text;
  bool operator==(const Record&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Record& r) {
  os << "{";
  for (int b : r.bytes) os << b << ",";
  return os << " \"" << r.text << "\"}";
}

inline constexpr std::array<int, 6> kEndBytes = {224, 127, 0, 0, 0, 0};
inline Record end_of_program(std::string text = "End of Program") { return {kEndBytes, text}; }

struct Compiled {
  int status = 0;
  std::string err;  // warnings, then the fatal message
  std::vector<std::uint8_t> image;

  Record record(int i) const {
    if (i < 0 || image.size() < static_cast<std::size_t>(i + 1) * tarsel::kRecordSize) {
      ADD_FAILURE() << "no record " << i << " in an image of " << image.size() << " bytes";
      return {{-1, -1, -1, -1, -1, -1}, ""};
    }
    const std::uint8_t* r = image.data() + static_cast<std::size_t>(i) * tarsel::kRecordSize;
    tarsel::Instruction ins = tarsel::read_instruction(r);
    return {{ins.subcode, ins.code, ins.address_LSB, ins.address_MSB, ins.constant_LSB,
             ins.constant_MSB},
            std::string(tarsel::record_comment(r))};
  }
  // Records up to and including the end of program.
  std::vector<Record> program() const {
    std::vector<Record> out;
    if (image.size() != tarsel::kImageSize) return out;
    for (int i = 0; i < tarsel::kRecordCount; ++i) {
      out.push_back(record(i));
      if (out.back().bytes == kEndBytes) break;
    }
    return out;
  }
  // Whether every record from first on is empty, text included.
  bool empty_from(int first) const {
    for (std::size_t b = static_cast<std::size_t>(first) * tarsel::kRecordSize; b < image.size(); ++b)
      if (image[b] != 0) return false;
    return true;
  }
};

// Compiles source as the main file rules.rul.
inline Compiled compile(const std::string& source, Options options = {}) {
  Compiled r;
  Compilation c(tarsel::TextSink(&r.err));
  c.options = options;
  try {
    r.image = compile_text(c, "rules.rul", source);
  } catch (const FatalError& e) {
    r.status = e.status;
    r.err += e.text;
  }
  return r;
}

// The fatal line a source error gives: "rules.rul(line): FATAL: message\n".
inline std::string fatal(int line, const std::string& message) {
  return "rules.rul(" + std::to_string(line) + "): FATAL: " + message + "\n";
}
inline std::string warned(int line, const std::string& message) {
  return "rules.rul(" + std::to_string(line) + "): WARNING: " + message + "\n";
}

}  // namespace rulc::testing
