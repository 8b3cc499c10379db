// The one place that knows how the protocol counts: positions in the encoding the client and
// the server agreed on, and files as file: URIs. Everything on the server's side of it is in
// byte columns and paths.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/analysis.h"
#include "lsp/positions.h"
#include "lsp/protocol.h"

namespace rul_lsp {

class Converter {
 public:
  explicit Converter(Encoding encoding = Encoding::Utf16) : encoding_(encoding) {}

  // The converter of the encoding agreed on: UTF-8 where the client offers it, else the
  // protocol's UTF-16.
  static Converter agreed(const std::vector<std::string>& offered);
  Encoding encoding() const { return encoding_; }
  // Its name in the protocol.
  std::string encoding_name() const;

  // From the protocol.
  // The byte offset in the text of lines; a column past a line's end is its end.
  std::size_t offset(const LineIndex& lines, const proto::Position& p) const;
  // The line and byte column.
  Position from_proto(const LineIndex& lines, const proto::Position& p) const;
  // The path of a file: URI; nothing for another scheme.
  std::optional<std::string> path(std::string_view uri) const;

  // To the protocol.
  proto::Position to_proto(const LineIndex& lines, const Position& p) const;
  // A span of a file: a token, or a whole line without a column.
  proto::Range to_proto(const SourceFile& f, const Span& s) const;
  // The end of line l.
  proto::Position line_end(const LineIndex& lines, std::size_t l) const;
  std::string uri(std::string_view path) const;

 private:
  Encoding encoding_;
};

}  // namespace rul_lsp
