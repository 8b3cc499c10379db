// Tokens of the rule language and the scanner that reads them from the source and its
// include files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/rulc.h"
#include "compiler/text_store.h"

namespace rulc {

// Token codes. Single characters are their own code; 0 is the end of input.
enum TokenCode : int {
  T_END = 0,
  T_NUL_BYTE = 256,  // a NUL byte outside texts and comments, which no rule takes
  T_ALIAS = 257,
  T_CONSTANT = 258,
  T_NUMBER = 259,
  T_STRING = 260,
  T_VARIABLE = 261,
  T_TIMER = 262,
  T_AND = 263,              // &&
  T_OR = 264,               // ||
  T_EQUALS = 265,           // = or ==
  T_ADD_ASSIGN = 266,       // +=
  T_SUBTRACT_ASSIGN = 267,  // -=
  T_MULTIPLY_ASSIGN = 268,  // *=
  T_DIVIDE_ASSIGN = 269,    // /=
  T_GREATER = 270,
  T_LESS = 271,
  T_NOT_EQUAL = 272,
  T_BECOMES_GREATER = 273,    // B>
  T_BECOMES_LESS = 274,       // B<
  T_BECOMES_NOT_EQUAL = 275,  // B!= or B!==
  T_BECOMES_EQUAL = 276,      // B= or B==
  T_MACRO = 279,
  T_IF = 280,
  T_ELSE = 282,
  T_MODULE_POINT = 284,
  T_MODULE_PARAM = 285,
  T_RECEIVE_X10 = 286,
  T_GANDRY_DATA = 287,
  T_TIME_OF_DAY = 288,
  T_MONTH = 289,
  T_DAY_OF_MONTH = 290,
  T_DAY_OF_WEEK = 291,
  T_YEAR = 292,
  T_DATE = 293,
  T_RECEIVE_IR = 294,
  T_X10_STATUS_CHANGE = 295,
  T_IO_ERROR_OCCURS = 296,
  T_TOUCH_BUTTON_PRESSED = 297,
  T_SET_SLAVE_VARIABLE = 298,
  T_LOAD_DATA_TO = 299,
  T_TRANSMIT_X10 = 300,
  T_TRANSMIT_IR = 301,
  T_SEND_RCS_X10 = 302,
  T_SEND_GANDRY_THERMOSTAT = 303,
  T_X10_PRESET_DIM = 304,
  T_X10_QUICK_ON = 305,
  T_X10_QUICK_OFF = 306,
  T_SEND_PAGE = 307,
  T_TRANSMIT_X10_GROUP = 308,
  T_TRANSMIT_VOXLET = 309,
  T_TRANSMIT_ASCII_MESSAGE = 310,
  T_IDENTIFIER = 311,  // a variable, timer or other plain name; every name a declaration takes
  T_STRING_CONST_NAME = 312,
  T_NUMBER_CONST_NAME = 313,
  T_NUMBER_PARAM = 314,
  T_STRING_PARAM = 315,
  T_VARIABLE_PARAM = 316,
  T_PARAM_NAME = 317,  // a name in a macro's formal parameter list
  T_MACRO_NAME = 318,
  T_STRING_LITERAL = 319,
  T_NUMBER_LITERAL = 320,
};

// One token as the parser receives it. Not copied: its text may view its own copy.
struct Lexeme {
  Lexeme() = default;
  Lexeme(const Lexeme&) = delete;
  Lexeme& operator=(const Lexeme&) = delete;

  int code = T_END;
  // The source text, as parse errors quote it: a view of the text the scanner holds, or of
  // held once that text has moved on.
  std::string_view text;
  std::string held;
  // where text starts in its file (line ends folded), and that file as ScannerState::source
  // numbers them
  std::size_t offset = 0;
  std::uint32_t source = 0;
  int ival = 0;              // number literal
  std::string sval;          // string literal: the text between the quotes
  // A long string literal instead: the block that text lies in, with its value (sval's
  // text, literal_size bytes) at TextStore::kTextStart, which TextStore::adopt can take over.
  MallocBlock literal;
  std::size_t literal_size = 0;
  Symbol* symbol = nullptr;  // names, and keywords an alias stood for
  Macro* macro = nullptr;    // macro name of a call
};

// Opens a source file and reads its first chunk, so that a directory or a file that cannot
// be read fails here. On failure returns false with the system's error text. The file, and
// the files it includes, are read chunk bytes at a time.
bool open_source_file(const std::string& name, SourceInput& input, std::string& error,
                      std::size_t chunk = kSourceChunk);

// A source held in memory, read chunk bytes at a time as a file is; text must outlive the
// reading.
SourceInput source_text(std::string_view text, std::size_t chunk = kSourceChunk);

// Makes input the main file the scanner reads. Here and in include files the carriage
// return of every CR LF pair is dropped.
void open_main_source(Compilation& c, const std::string& name, SourceInput input);

// Reads the next token; its source text has been added to the statement text.
void next_token(Compilation& c, Lexeme& out);

// Where a token was read; no place unless it lies in the file being read. Inline: the
// language server asks for every token, and a place handed back from a call goes through
// memory.
[[gnu::always_inline]] inline Place place_of(const Compilation& c, const Lexeme& token) {
  if (token.source != c.scanner.source) return {};
  return Place::of(token.source, token.offset, token.text.size());
}

}  // namespace rulc
