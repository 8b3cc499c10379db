// Where a tool's messages go: the standard error stream, or a string in tests.
#pragma once

#include <string>
#include <string_view>

namespace tarsel {

class TextSink {
 public:
  TextSink() = default;  // writes to standard error
  explicit TextSink(std::string* capture) : capture_(capture) {}

  void write(std::string_view text);
  void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

 private:
  std::string* capture_ = nullptr;
  std::string line_;  // the text printf formats, kept for the next one
};

}  // namespace tarsel
