// Message output for both tools.
#include "common/text_sink.h"

#include <cstdarg>
#include <cstdio>

#include "common/format.h"

namespace tarsel {

void TextSink::write(std::string_view text) {
  if (capture_) {
    capture_->append(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void TextSink::printf(const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  // line_ is cleared rather than replaced, so its storage serves the next message; the finished
  // text takes write's route, captured or to stderr.
  line_.clear();
  append_vprintf(line_, fmt, args);
  va_end(args);
  write(line_);
}

}  // namespace tarsel
