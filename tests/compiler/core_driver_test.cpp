// The driver in process: file naming, a whole run with its files, and message lengths.
#include <filesystem>

#include "tests/compiler/core_fixture.h"
#include "tests/support/run_tool.h"

namespace rulc::testing {
namespace {

TEST(Driver, OutputNamesComeFromTheBaseName) {
  struct Case {
    const char* input;
    const char* extension;
    const char* name;
  };
  // Only the last '/' ends the directory part, so a backslash stays in the name. Only the last
  // extension is replaced, and a leading dot does not start one: .profile keeps its whole name and
  // gains .pgm.
  const Case cases[] = {
      {"rules.x", "pgm", "rules.pgm"},   {"src/rules.x", "sym", "rules.sym"},
      {".profile", "pgm", ".profile.pgm"}, {"a.b.x", "pgm", "a.b.pgm"},
      {"dir\\rules.x", "pgm", "dir\\rules.pgm"}, {"/abs/path/noext", "sym", "noext.sym"},
      {"x/.hidden.rul", "pgm", ".hidden.pgm"},
  };
  for (const Case& t : cases) EXPECT_EQ(generate_filename(t.input, nullptr, t.extension), t.name);
  // A name given by the caller is taken as it stands: "pgm" is not appended to out.bin.
  const std::string given = "out.bin";
  EXPECT_EQ(generate_filename("rules.x", &given, "pgm"), "out.bin");
}

// Takes words by value because argv points into these strings: they must stay alive and unresized
// until run returns. The closing nullptr is not counted in argc.
int run_words(std::vector<std::string> words, std::string& err) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  tarsel::TextSink sink(&err);
  return run(static_cast<int>(words.size()), argv.data(), sink);
}

TEST(Driver, RunWritesTheImageAndTheListing) {
  tarsel::testing::ScratchDir dir;
  dir.write("rules.rul", "variable x;\nif (x > 1) x = 2;\n");
  std::string err;
  EXPECT_EQ(run_words({"/usr/bin/rulc", "-f", dir.file("a.pgm"), "-s", dir.file("a.sym"),
                       dir.file("rules.rul")},
                      err),
            0);
  EXPECT_EQ(err, "");
  const std::string image = dir.read("a.pgm");
  ASSERT_EQ(image.size(), tarsel::kImageSize);
  // The length 6 is needed because the bytes contain zeros; without it the string would end after
  // \xa0. They encode x > 1: subcode 160, code 0, address 0, constant 1.
  EXPECT_EQ(image.substr(0, 6), std::string("\xa0\x00\x00\x00\x01\x00", 6));
  EXPECT_TRUE(dir.exists("a.sym"));
  // rfind from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(dir.read("a.sym").rfind("Variables & Timers (sorted numerically):\n", 0), 0u);
  // the image is data: nobody may execute it
  auto perms = std::filesystem::status(dir.file("a.pgm")).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);

  // a second run in the same process starts afresh; its fatal error leaves the files as they were
  dir.write("bad.rul", "variable x;\nif (x > 1) x = k;\n");
  err.clear();
  // Both output paths repeat those of the first run, so a write made before the fatal error would
  // show in a.pgm.
  EXPECT_EQ(run_words({"rulc", "-f", dir.file("a.pgm"), "-s", dir.file("a.sym"),
                       dir.file("bad.rul")},
                      err),
            11);
  EXPECT_EQ(err, dir.file("bad.rul") + "(2): FATAL: Symbol \"k\" not previously defined\n");
  EXPECT_TRUE(dir.read("a.pgm") == image);
}

TEST(Diagnostics, MessagesAreCutAt254ButParseErrorsPrintWhole) {
  const std::string name(300, 'a');
  Compiled undefined = compile("variable x;\nif (x > " + name + ") x = 1;\n");
  EXPECT_EQ(undefined.status, 11);
  // The cut applies to the message alone, before the file prefix and newline are added: 8
  // characters of lead-in leave room for 246 of the 300 letters, and the closing words are lost.
  EXPECT_EQ(undefined.err,
            fatal(2, ("Symbol \"" + name + "\" not previously defined").substr(0, 254)));

  Compiled warned_long = compile("variable " + name + ";\nvariable " + name + ";\n");
  EXPECT_EQ(warned_long.status, 0);
  EXPECT_EQ(warned_long.err,
            warned(2, ("Overwriting user definition of " + name + " (was 0, now 0)").substr(0, 254)));

  // With no "=" between them, the second name is the offending token; quoted whole, it makes a
  // message of 317 characters.
  Compiled parse = compile("variable " + name + " " + name + ";");
  EXPECT_EQ(parse.status, 1);
  EXPECT_EQ(parse.err, fatal(1, "parse error at '" + name + "'"));
}

}  // namespace
}  // namespace rulc::testing
