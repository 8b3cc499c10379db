// Message output for both tools.
#include "common/text_sink.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/format.h"

namespace tarsel {
namespace {

bool is_masked(char ch) {
  const unsigned char u = static_cast<unsigned char>(ch);
  return ((u >= 1 && u < 32) && u != '\t' && u != '\n') || u == 127;
}

// Sixteen bytes at a time: a million warnings or a large listing are tens of megabytes, and
// a byte at a time the test cost a large program's compilation half its time again.
using Lanes = unsigned char __attribute__((vector_size(16)));

bool any_masked(const char* text, std::size_t size) {
  std::size_t i = 0;
  for (; i + sizeof(Lanes) <= size; i += sizeof(Lanes)) {
    Lanes v;
    std::memcpy(&v, text + i, sizeof v);
    const auto hit = ((v >= 1) & (v < 32) & (v != '\t') & (v != '\n')) | (v == 127);
    std::uint64_t half[2];
    std::memcpy(half, &hit, sizeof half);
    if ((half[0] | half[1]) != 0) return true;
  }
  return std::any_of(text + i, text + size, is_masked);
}

}  // namespace

void mask_control_characters(char* text, std::size_t size) {
  if (!any_masked(text, size)) return;
  for (std::size_t i = 0; i < size; ++i)
    if (is_masked(text[i])) text[i] = '?';
}

void TextSink::put(std::string_view text) {
  if (capture_) {
    capture_->append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void TextSink::write(std::string_view text) {
  if (masking_ && any_masked(text.data(), text.size())) {
    masked_.assign(text);
    tarsel::mask_control_characters(masked_.data(), masked_.size());
    text = masked_;
  }
  put(text);
}

void TextSink::printf(const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  line_.clear();
  append_vprintf(line_, fmt, args);
  va_end(args);
  if (masking_) tarsel::mask_control_characters(line_.data(), line_.size());
  put(line_);
}

}  // namespace tarsel
