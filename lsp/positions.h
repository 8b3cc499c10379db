// Lines of a text and the columns an editor counts: byte offsets to protocol positions and
// back, in UTF-16 code units or in bytes, as the client and the server agreed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rul_lsp {

enum class Encoding { Utf16, Utf8 };

struct Position {
  std::size_t line = 0;
  std::size_t character = 0;
};

class LineIndex {
 public:
  LineIndex() = default;
  // text must outlive the index.
  explicit LineIndex(std::string_view text);

  std::size_t lines() const { return starts_.size(); }
  // Line l without its line feed and the carriage return before it; empty past the end.
  std::string_view line(std::size_t l) const;
  std::size_t line_start(std::size_t l) const { return l < starts_.size() ? starts_[l] : text_.size(); }
  // The line and byte column of an offset into the text as the compiler reads it, with the
  // carriage return of every CR LF pair dropped: a dropped one ends a line, so a column is
  // the same in both texts.
  Position from_folded(std::size_t folded) const;
  // The same where offsets mostly come in ascending order: hint is the line of the last one.
  Position from_folded(std::size_t folded, std::size_t& hint) const;
  // Byte offset of a position given in the encoding; a column past the line's end is its end.
  std::size_t offset(Position p, Encoding e) const;
  // The position of a byte column of line l in the encoding.
  std::size_t column(std::size_t l, std::size_t byte_column, Encoding e) const;
  // The line and byte column of a byte offset.
  Position at(std::size_t offset) const;

 private:
  std::size_t dropped(std::size_t l) const { return dropped_.empty() ? 0 : dropped_[l]; }

  // In 32 bits, since a text is smaller than 4 GB: a long program has tens of thousands of
  // lines.
  std::string_view text_;
  std::vector<std::uint32_t> starts_;   // byte offset of each line
  std::vector<std::uint32_t> dropped_;  // carriage returns of CR LF pairs before each line; empty
                                        // where there are none
};

}  // namespace rul_lsp
