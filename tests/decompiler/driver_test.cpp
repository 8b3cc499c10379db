// The driver run in process: two runs in a row share nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/format.h"
#include "decompiler/ruld.h"
#include "tests/decompiler/image_fixture.h"
#include "tests/support/run_tool.h"

namespace ruld::testing {
namespace {

// Runs ruld's entry point inside the test process and checks its exit status, output and error
// text. The helper turns a list of strings into argv, sends standard output to a scratch file and
// errors to a string, and returns all three together. One test makes three runs with different
// options, so state left by one would show in the next. The other feeds in a large symbol listing
// and parses the declarations that come back.
struct InProcessRun {
  int status;
  std::string out;
  std::string err;
};

// Takes args by value because argv points into the strings themselves, which must stay alive and
// writable until run returns. The closing null is not counted in argc.
InProcessRun run_ruld(const tarsel::testing::ScratchDir& dir, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  InProcessRun r;
  Streams streams{std::fopen(dir.file("stdout.txt").c_str(), "w"), tarsel::TextSink(&r.err)};
  r.status = run(static_cast<int>(args.size()), argv.data(), streams);
  // Sees only what run has flushed by now, as streams is still in scope here.
  r.out = dir.read("stdout.txt");
  return r;
}

TEST(Driver, RunsTwiceInOneProcess) {
  tarsel::testing::ScratchDir dir;
  ImageFixture f;
  f.add("a000-0580-0700").add("8304-0300-0a00").add("e07f-0000-0000");
  dir.write("vars.pgm", std::string(f.image().begin(), f.image().end()));
  const std::string image = dir.file("vars.pgm");

  InProcessRun source = run_ruld(dir, {"/usr/bin/ruld", "-s", "-c", image});
  EXPECT_EQ(source.status, 0);
  EXPECT_EQ(source.err, "");
  EXPECT_EQ(source.out,
            "variable Variable_5;\nvariable Variable_7;\n\ntimer Timer_3;\n\n"
            "if ( Variable_5 > Variable_7 ) {\n   Timer_3 = 10;\n}\n");

  // Declarations or source mode left over from the run before would show up in this text.
  InProcessRun listing = run_ruld(dir, {"/usr/bin/ruld", "-c", "-n", "-o", image});
  EXPECT_EQ(listing.status, 0);
  EXPECT_EQ(listing.out,
            " If Variable# 5 is > Variable# 7\n   Then Timer# 3 is = 10\n End of Program\n");

  InProcessRun usage = run_ruld(dir, {"/usr/bin/ruld", "-s", "-o", image});
  EXPECT_EQ(usage.status, 1);
  EXPECT_EQ(usage.out, "");
  const std::string head =
      "ruld: -s can only be combined with -c\n\nusage: ruld [options] <file>\n";
  // Compares just the start, so the list of options after it can change freely.
  EXPECT_EQ(usage.err.substr(0, head.size()), head);
}

// More than a megabyte of constant declarations from a listing goes out as it is read, to
// standard output or the -f file: each declaration once, the source after them. A write that
// fails there ends the run with status 3.
TEST(Driver, WritesTheDeclarationsOfALargeListingOnce) {
  tarsel::testing::ScratchDir dir;
  ImageFixture f;
  f.add("a000-0580-0700").add("a004-0700-0200").add("e07f-0000-0000");  // if (a > b) b = 2;
  dir.write("vars.pgm", std::string(f.image().begin(), f.image().end()));
  // about 1 KB of declaration each; long names keep the count, and the output a slip would
  // write again and again, small
  constexpr int kCount = 1200;
  const int half = kCount / 2;
  auto name = [](int i) { return tarsel::strprintf("c%06d", i) + std::string(1000, 'x'); };
  const std::string rule = std::string(80, '-') + "\n";
  const std::string head = "No.  Name                               No.  Name\n" + rule;
  const std::string variables = tarsel::strprintf("V5   %-33s  \nV7   %-33s  \n", "a", "b");
  std::string text = "Variables & Timers (sorted numerically):\n" + head + variables +
                     "\n\nVariables & Timers (sorted alphabetically):\n" + head + variables +
                     "\n\nConstants (sorted alphabetically, User defined followed by System "
                     "defined):\nValue    Name                          Value    Name\n" + rule;
  // Row j pairs constant j with constant j + 600: the first row holds 0 and 600, the last 599 and
  // 1199, whose value is 1199 % 1000 = 199.
  for (int j = 0; j < half; ++j)
    text += tarsel::strprintf("%-8d %-28s  %-8d %s\n", j % 1000, name(j).c_str(),
                              (j + half) % 1000, name(j + half).c_str());
  text += "\n";
  dir.write("big.sym", text);
  const std::string image = dir.file("vars.pgm"), listing = dir.file("big.sym");

  const std::string source = "\nvariable(5) a;\nvariable(7) b;\n\nif ( a > b ) {\n   b = 2;\n}\n";
  for (bool to_file : {false, true}) {
    SCOPED_TRACE(to_file ? "-f" : "standard output");
    std::vector<std::string> args = {"/usr/bin/ruld", "-s", "-c", "-y", listing, image};
    if (to_file) args.insert(args.begin() + 1, {"-f", dir.file("out.rul")});
    const InProcessRun r = run_ruld(dir, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string out = to_file ? dir.read("out.rul") : r.out;
    std::vector<bool> seen(kCount);
    int declared = 0;
    std::size_t at = 0;
    // Stops at the first empty line, where end equals at. That line feed stays in the remainder,
    // which is why source begins with one.
    for (std::size_t end; (end = out.find('\n', at)) != std::string::npos && end > at;
         at = end + 1) {
      const std::string line = out.substr(at, end - at);
      // "constant c" takes 10 characters, so the six digits of the name start at offset 10.
      // Declarations may come in any order; the number tells which one this is.
      const int i = std::stoi(line.substr(10, 6));
      ASSERT_EQ(line, tarsel::strprintf("constant %s = %d;", name(i).c_str(), i % 1000));
      ASSERT_FALSE(seen[static_cast<std::size_t>(i)]) << line;
      seen[static_cast<std::size_t>(i)] = true;
      ++declared;
    }
    EXPECT_EQ(declared, kCount);
    EXPECT_EQ(out.substr(at), source);
  }

  // On Linux /dev/full opens normally but fails every write for lack of space.
  const InProcessRun full =
      run_ruld(dir, {"/usr/bin/ruld", "-s", "-y", listing, "-f", "/dev/full", image});
  EXPECT_EQ(full.status, 3);
  EXPECT_EQ(full.err, "ruld: cannot write /dev/full: No space left on device\n");
}

}  // namespace
}  // namespace ruld::testing
