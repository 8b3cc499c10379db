// Positions and URIs between the protocol and the analysis.
#include "lsp/converter.h"

#include "lsp/uri.h"

namespace rul_lsp {

// The order of the client's list does not matter: "utf-8" anywhere in it wins, so {"utf-16",
// "utf-8"} gives UTF-8. An empty list gives UTF-16.
Converter Converter::agreed(const std::vector<std::string>& offered) {
  for (const std::string& e : offered)
    if (e == "utf-8") return Converter(Encoding::Utf8);
  return Converter(Encoding::Utf16);
}

std::string Converter::encoding_name() const { return encoding_ == Encoding::Utf8 ? "utf-8" : "utf-16"; }

std::size_t Converter::offset(const LineIndex& lines, const proto::Position& p) const {
  return lines.offset(Position{p.line, p.character}, encoding_);
}

// Goes through the byte offset, so the column limit of offset() holds here too and the result is
// in bytes.
Position Converter::from_proto(const LineIndex& lines, const proto::Position& p) const {
  return lines.at(offset(lines, p));
}

std::optional<std::string> Converter::path(std::string_view uri) const { return uri_to_path(uri); }

proto::Position Converter::to_proto(const LineIndex& lines, const Position& p) const {
  return {p.line, lines.column(p.line, p.character, encoding_)};
}

// Without the file's text no column can be converted, and the range stays empty at the start of
// the line.
proto::Range Converter::to_proto(const SourceFile& f, const Span& s) const {
  std::size_t begin = 0, end = 0;
  if (f.text) {
    if (s.column) {
      begin = f.lines.column(s.line, *s.column, encoding_);
      // Column and length count bytes, so each end is converted by itself. In UTF-16, a two-byte
      // "é" after four ASCII characters runs from 4 to 5, not to 6.
      end = f.lines.column(s.line, *s.column + s.length, encoding_);
    } else {
      end = f.lines.column(s.line, f.lines.line(s.line).size(), encoding_);
    }
  }
  return {{s.line, begin}, {s.line, end}};
}

proto::Position Converter::line_end(const LineIndex& lines, std::size_t l) const {
  return to_proto(lines, Position{l, lines.line(l).size()});
}

std::string Converter::uri(std::string_view path) const { return path_to_uri(path); }

}  // namespace rul_lsp
