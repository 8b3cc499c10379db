// A source file as the scanner reads it, and the files that include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/os_file.h"
#include "compiler/text_store.h"

namespace rulc {

// Sources are read in pieces of this size unless told otherwise; memory holds little more
// than the token at hand.
inline constexpr std::size_t kSourceChunk = std::size_t{1} << 16;

// The scanner's buffer, from malloc, so that it grows in place with realloc, and so that
// the symbol table can take it over for a long name.
using SourceText = MallocBlock;

// One source file as the scanner reads it: the text from the current token on, read from
// the file (or from a text held in memory) in chunks as the scanner needs it, the carriage
// return of every CR LF pair dropped as it arrives. The buffer keeps its room from chunk to
// chunk.
struct SourceInput {
  SourceText text;  // room bytes, and after the text read so far a few NUL bytes
  std::size_t room = 0;
  std::size_t pos = 0;         // next character of text; what lies before it is done with
  std::size_t end = 0;         // end of the text read so far
  // where text[0] lies in the source, line ends folded: a place in the buffer is then a
  // place in the whole source
  std::size_t offset = 0;
  tarsel::os::InputFile file;  // the rest of the file; closed at its end
  std::string_view memory;     // or the rest of a text held in memory
  bool from_memory = false;    // until that text's end
  bool held_cr = false;        // a carriage return ended the last chunk: a line feed may follow
  std::size_t chunk = kSourceChunk;  // bytes read at a time
  // room is more than four chunks, or a long name is held (ScannerState::held_name): kept as
  // a flag so that the check after every token costs no more than a compare with a constant
  bool oversized = false;
};

// An including file, set aside while the file it includes is read.
struct IncludeFrame {
  SourceInput input;
  std::string filename;
  int lineno = 1;
  std::uint32_t source = 0;
};

struct ScannerState {
  SourceInput input;                        // the file being read
  std::vector<IncludeFrame> include_stack;  // the files that include it, innermost last
  bool ended = false;                       // the main file is exhausted
  std::vector<tarsel::os::FileKey> included;  // each file read as an include file, once
  // The file being read, numbered in the order the files were opened (the main file 0), so
  // that a place read earlier can be told to lie in it.
  std::uint32_t source = 0;
  std::uint32_t sources = 0;  // files opened after the main file so far
  // The text of the last long name, which the symbol table holds (SymbolTable::hold) until
  // the token after it is read; none when there is no such name.
  const char* held_name = nullptr;
  // The text of the last long string literal, in a block of its own (Lexeme::literal) until
  // the token after it is read; none when there is no such literal.
  const char* held_literal = nullptr;
};

}  // namespace rulc
