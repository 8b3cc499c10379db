// The base protocol's framing: a Content-Length header, a blank line, then the body.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "lsp/limits.h"

namespace rul_lsp {

// Reads framed messages from a byte source. A damaged frame is reported and skipped; reading
// goes on at the next header.
//
// Servers commonly stop at a frame they cannot read. This one finds the next header instead:
// one wrong length (characters counted for bytes, a text changed after it was measured) would
// otherwise cost every later message, and the editor would show a server that has gone quiet
// without a word of why. Looking for headers inside a body never cuts a good body short: a
// Content-Length line, ended by a raw line end or by the end of the body, is no JSON.
class MessageReader {
 public:
  // Reads up to size bytes into buffer: the count, 0 at the end of input, -1 on an error.
  using Source = std::function<long long(char* buffer, std::size_t size)>;
  explicit MessageReader(Source source) : source_(std::move(source)) {}

  enum class Result { Message, Damaged, End };
  // The next message's body, or what was wrong with the frame.
  Result next(std::string& body, std::string& problem);
  // Whether a whole frame is already waiting, so that reading it would not block.
  bool frame_waiting() const;

  // Bodies larger than this are refused, so that a wrong length cannot hold all memory.
  static constexpr std::size_t kMaxBody = kMaxText;
  // Header lines longer than this are refused, so that a line that never ends cannot either;
  // only its last kMaxHeaderLine bytes are kept, where the next header may begin.
  static constexpr std::size_t kMaxHeaderLine = std::size_t{8} << 10;
  // A body from this size on is read into room of its size and handed over in the read
  // buffer itself; the rest of it is read this much at a time.
  static constexpr std::size_t kLargeBody = std::size_t{1} << 16;

 private:
  // The header lines up to the blank line after them: Message with the body's length, or
  // what was wrong.
  Result read_header(std::size_t& length, std::string& problem);
  // A body of length bytes, or as far as the next header where the length was too large.
  Result read_body(std::size_t length, std::string& body, std::string& problem);
  // Hands over the next n bytes as the body.
  void take(std::size_t n, std::string& body);
  // A header line from pos_ on, without its line end; false at the end of input. A line
  // longer than kMaxHeaderLine keeps its end only, and too_long says so.
  bool header_line(std::string& line, bool& too_long);
  // Reads on; while a large body is read, up to body_end, where it ends in the buffer.
  bool fill(std::size_t body_end = 0);
  // Lets go of the room a large message left behind.
  void release_room();

  Source source_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

// The frame of a message body.
std::string frame(std::string_view body);

}  // namespace rul_lsp
