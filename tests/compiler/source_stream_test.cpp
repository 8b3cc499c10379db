// Sources read from their files piece by piece: tokens, line ends and line counts come out
// the same wherever the pieces break.
#include <string>

#include "compiler/scanner.h"
#include "tests/compiler/core_fixture.h"
#include "tests/support/run_tool.h"

namespace rulc::testing {
namespace {

constexpr std::size_t kPiece = 65536;  // what the scanner reads at a time

// Compiles the file as rulc does, reading it as the scanner goes.
Compiled compile_file(const std::string& name) {
  Compiled r;
  Compilation c(tarsel::TextSink(&r.err));
  c.program_name = "rulc";
  try {
    SourceInput input;
    std::string error;
    if (!open_source_file(name, input, error)) {
      r.status = -1;
      r.err = error;
      return r;
    }
    r.image = compile_source(c, name, std::move(input));
  } catch (const FatalError& e) {
    r.status = e.status;
    r.err += e.text;
  }
  return r;
}

// text padded with blanks so that what follows starts at byte `at` of the file.
std::string padded(const std::string& text, std::size_t at) { return text + std::string(at - text.size(), ' '); }

TEST(SourceStream, TokensAndLineEndsAcrossPieces) {
  struct Case {
    const char* what;
    std::string source;
    int status;
    std::string err;  // after the file name
  };
  const std::string decl = "variable x;";
  const std::string name(20, 'n');
  const Case cases[] = {
      {"CR LF split between two pieces", padded(decl, kPiece - 1) + "\r\nif (x > 1) x = k;\r\n", 11,
       "(2): FATAL: Symbol \"k\" not previously defined\n"},
      {"a lone CR at the end of a piece stays a character", padded(decl, kPiece - 1) + "\rx = 1;\n", 1,
       "(1): FATAL: parse error at '\r'\n"},
      {"a name split between two pieces", padded(decl + "\nif (x > 1) x =", kPiece - 7) + name + ";\n",
       11, "(2): FATAL: Symbol \"" + name + "\" not previously defined\n"},
      {"a number split between two pieces", padded(decl + "\nif (x > 1) x =", kPiece - 3) + "65536;\n", 10,
       "(2): FATAL: number 65536 out of range (0-65535)\n"},
      {"an unclosed quote split between two pieces",
       padded(decl + "\nif (x > 1) x = ", kPiece - 3) + "\"abcdef\n", 1, "(2): FATAL: parse error at '\"'\n"},
      {"lines counted over many pieces", decl + std::string(100000, '\n') + "\r\n\r\nk;\n", 11,
       "(100003): FATAL: Symbol \"k\" not previously defined\n"},
      {"a comment longer than a piece", decl + "# " + std::string(3 * kPiece, '#') + "\r\nk;\n", 11,
       "(2): FATAL: Symbol \"k\" not previously defined\n"},
      {"an operator split between two pieces", padded(decl + "\nif (x ", kPiece - 2) + "B!=3) x = k;\n",
       11, "(2): FATAL: Symbol \"k\" not previously defined\n"},
      {"a source exactly one piece long", padded(decl + "\nif (x > 1) x = 2", kPiece - 1) + "+", 1,
       "(2): FATAL: parse error at '+'\n"},
      {"the last token quoted after the next piece has replaced it",
       padded(decl + "\nif (x > 1) x = 2", kPiece - 1) + "+\n\n  \n", 1, "(5): FATAL: parse error at '+'\n"},
      // the room the long token took goes back, but not below the text read after it
      {"more than a piece after a token that took ten",
       decl + "\nconstant s = \"" + std::string(10 * kPiece, 's') + "\";\n" +
           std::string(kPiece + kPiece / 2, '\n') + "k;\n",
       11, "(" + std::to_string(3 + kPiece + kPiece / 2) + "): FATAL: Symbol \"k\" not previously defined\n"},
      {"a token longer than a piece, quoted whole",
       decl + "\nif (x > 1) x = 2 \"" + std::string(3 * kPiece, 's') + "\";\n", 1,
       "(2): FATAL: parse error at '\"" + std::string(3 * kPiece, 's') + "\"'\n"},
      {"a token longer than a piece, quoted at the end of the input read after it",
       decl + "\nvariable " + std::string(3 * kPiece, 'n') + "\n\n  \n", 1,
       "(5): FATAL: parse error at '" + std::string(3 * kPiece, 'n') + "'\n"},
      {"a token of several pieces, then the rest of the program",
       decl + "\nconstant S = \"" + std::string(5 * kPiece, 's') + "\";\nif (x > 1) x = k;\n", 11,
       "(3): FATAL: Symbol \"k\" not previously defined\n"},
      {"a token of several pieces, quoted at the end of the input",
       decl + "\nconstant S = \"" + std::string(5 * kPiece, 's') + "\"\n", 1,
       "(3): FATAL: parse error at '\"" + std::string(5 * kPiece, 's') + "\"'\n"},
      {"a name of several pieces, then a token quoted after it",
       decl + "\nvariable " + std::string(5 * kPiece, 'n') + " = 1 +;\n", 1,
       "(2): FATAL: parse error at ';'\n"},
      {"the same after blanks longer than the token",
       decl + "\nvariable " + std::string(3 * kPiece, 'n') + std::string(4 * kPiece, ' ') + "\n", 1,
       "(3): FATAL: parse error at '" + std::string(3 * kPiece, 'n') + "'\n"},
  };
  tarsel::testing::ScratchDir dir;
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    dir.write("src.rul", t.source);
    Compiled r = compile_file(dir.file("src.rul"));
    EXPECT_EQ(r.status, t.status);
    EXPECT_EQ(r.err, dir.file("src.rul") + t.err);
  }
}

TEST(SourceStream, ErrorAfterAnIncludeEndsQuotesItsLastToken) {
  tarsel::testing::ScratchDir dir;
  dir.write("inc.rul", "variable x;\nif (x > 1) x = 2 +");
  dir.write("src.rul", "include " + dir.file("inc.rul") + "\n");
  Compiled r = compile_file(dir.file("src.rul"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, dir.file("src.rul") + "(2): FATAL: parse error at '+'\n");
}

TEST(SourceStream, StringAcrossPiecesCompiles) {
  tarsel::testing::ScratchDir dir;
  // "17:30" starts two bytes before the second piece; the include is read in pieces too
  const std::string source = padded("variable x;\nif (time_of_day = ", kPiece - 2) + "\"17:30\") x = 1;\r\n";
  dir.write("inc.rul", source);
  dir.write("src.rul", "include " + dir.file("inc.rul") + "\n");
  Compiled r = compile_file(dir.file("src.rul"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.record(0).bytes, (std::array<int, 6>{0xc3, 0x00, 0xc2, 0x06, 0x00, 0x00}));
  // the run of blanks shows as one, as when the text is read whole
  EXPECT_EQ(r.record(0).text, compile(source).record(0).text);
  EXPECT_EQ(r.record(0).text.rfind("if (time_of_day = \"17:30\")", 0), 0u);
}

}  // namespace
}  // namespace rulc::testing
