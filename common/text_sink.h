// Where a tool's messages go: the standard error stream, or a string in tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarsel {

// Writes each control character of text (bytes 1 to 31 and 127) other than tab and line feed
// as '?', so that text taken from a file cannot drive the terminal it is shown on.
void mask_control_characters(char* text, std::size_t size);

class TextSink {
 public:
  TextSink() = default;  // writes to standard error
  explicit TextSink(std::string* capture) : capture_(capture) {}

  // From now on, control characters are written as mask_control_characters writes them.
  void mask_control_characters() { masking_ = true; }

  void write(std::string_view text);
  void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

 private:
  void put(std::string_view text);

  std::string* capture_ = nullptr;
  bool masking_ = false;
  std::string line_;    // the text printf formats, kept for the next one
  std::string masked_;  // a written text with a control character, as it goes out
};

}  // namespace tarsel
