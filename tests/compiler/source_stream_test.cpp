// Sources read from their files piece by piece: tokens, line ends and line counts come out
// the same wherever the pieces break.
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/scanner.h"
#include "compiler/symbol_listing.h"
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

// What a compilation shows a user: the status, the messages, the image and the listing.
struct Outcome {
  int status = 0;
  std::string err;
  std::vector<std::uint8_t> image;
  std::string listing;
};

// Compiles the file read chunk bytes at a time, or with chunk 0 the text held whole.
Outcome outcome_of(const std::string& name, const std::string& text, std::size_t chunk) {
  Outcome r;
  Compilation c(tarsel::TextSink(&r.err));
  c.program_name = "rulc";
  try {
    if (chunk == 0) {
      r.image = compile_text(c, name, text);
    } else {
      SourceInput input;
      std::string error;
      if (!open_source_file(name, input, error, chunk)) ADD_FAILURE() << error;
      r.image = compile_source(c, name, std::move(input));
    }
    r.listing = dump_symbols(c);
  } catch (const FatalError& e) {
    r.status = e.status;
    r.err += e.text;
  }
  return r;
}

// Every chunk size from one byte to past the whole file puts the boundaries at every place
// of these sources; each must compile as when its text is held whole.
TEST(SourceStream, EveryChunkSizeGivesTheWholeReadsResult) {
  tarsel::testing::ScratchDir dir;
  dir.write("inc.rul", "variable y;\r\nconstant z = 12345;\r\n");
  struct Case {
    const char* what;
    std::string source;
    int status;
  };
  const Case cases[] = {
      {"CR LF line ends, from the first byte on",
       "\r\n\r\nvariable x;\r\n\r\nif (x > 1) {\r\n  x = 2;\r\n} else {\r\n  x = 3;\r\n}\r\n", 0},
      {"a lone CR ends the text at hand, a CR LF follows",
       "variable x;\r\r\nif (x > 1) x = 2;\r\n", 1},
      {"a lone CR ends the file", "variable x;\r\nif (x > 1) x = 2;\r", 1},
      {"a lone CR in a string", "constant s = \"a\rb\r\";\nvariable x;\nif (x > 1) x = 2;\n", 0},
      {"numbers and names",
       "variable counter_of_the_porch;\nconstant big = 2147483647 - 2147418112;\n"
       "constant zeros = 000000000000042;\n"
       "if (counter_of_the_porch > 12345) counter_of_the_porch = 54321;\n"
       "if (counter_of_the_porch = zeros) counter_of_the_porch = big;\n",
       0},
      // the room grows by doubling: a run must be long to take more than two reads
      {"runs of blanks longer than two reads",
       "variable x;\nif (x >" + std::string(200, ' ') + "1)\t \t \t x = 2;" + std::string(30, ' ') + "\n",
       0},
      {"an include file, read in chunks too",
       "include " + dir.file("inc.rul") + "\r\nif (y > 1) y = z;\r\n", 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    dir.write("src.rul", t.source);
    const std::string name = dir.file("src.rul");
    const Outcome whole = outcome_of(name, t.source, 0);
    EXPECT_EQ(whole.status, t.status) << whole.err;
    for (std::size_t chunk = 1; chunk <= t.source.size() + 1; ++chunk) {
      SCOPED_TRACE("chunks of " + std::to_string(chunk));
      const Outcome r = outcome_of(name, t.source, chunk);
      EXPECT_EQ(r.status, whole.status);
      EXPECT_EQ(r.err, whole.err);
      EXPECT_EQ(r.image, whole.image);
      EXPECT_EQ(r.listing, whole.listing);
      if (r.status != whole.status || r.err != whole.err || r.image != whole.image ||
          r.listing != whole.listing)
        break;  // one chunk size is enough to show it
    }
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

TEST(SourceStream, TextHeldWholeGivesItsRoomBackNearItsEnd) {
  // a text of more than eight pieces, held whole as the language server hands it over: its
  // last tokens come with more than a piece of text after them but less than an eighth of it
  const std::string source = "variable x;\n#" + std::string(8 * kPiece, '#') + "\nif (x > 1) x = k;\n#" +
                             std::string(kPiece + 4000, '#') + "\n";
  Compiled r = compile(source);
  EXPECT_EQ(r.status, 11);
  EXPECT_EQ(r.err, "rules.rul(3): FATAL: Symbol \"k\" not previously defined\n");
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
