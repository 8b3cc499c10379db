// The driver run in process: two runs in a row share nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decompiler/ruld.h"
#include "tests/decompiler/image_fixture.h"
#include "tests/support/run_tool.h"

namespace ruld::testing {
namespace {

struct InProcessRun {
  int status;
  std::string out;
  std::string err;
};

// The argument pointers lead into the strings of args, which must stay unchanged until the run
// returns.
InProcessRun run_ruld(const tarsel::testing::ScratchDir& dir, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The closing null is not counted in the argument count, as for main.
  argv.push_back(nullptr);
  InProcessRun r;
  // Mode "w" empties the file, so output of an earlier run in the same directory cannot be read
  // back as this one's.
  Streams streams{std::fopen(dir.file("stdout.txt").c_str(), "w"), tarsel::TextSink(&r.err)};
  r.status = run(static_cast<int>(args.size()), argv.data(), streams);
  r.out = dir.read("stdout.txt");
  return r;
}

TEST(Driver, RunsTwiceInOneProcess) {
  tarsel::testing::ScratchDir dir;
  ImageFixture f;
  // The operands show in the expected texts: 05 and 07 are the variables' numbers, 03 the timer's,
  // and hexadecimal 0a is printed as 10.
  f.add("a000-0580-0700").add("8304-0300-0a00").add("e07f-0000-0000");
  dir.write("vars.pgm", std::string(f.image().begin(), f.image().end()));
  const std::string image = dir.file("vars.pgm");

  InProcessRun source = run_ruld(dir, {"/usr/bin/ruld", "-s", "-c", image});
  EXPECT_EQ(source.status, 0);
  EXPECT_EQ(source.err, "");
  EXPECT_EQ(source.out,
            "variable Variable_5;\nvariable Variable_7;\n\ntimer Timer_3;\n\n"
            "if ( Variable_5 > Variable_7 ) {\n   Timer_3 = 10;\n}\n");

  InProcessRun listing = run_ruld(dir, {"/usr/bin/ruld", "-c", "-n", "-o", image});
  EXPECT_EQ(listing.status, 0);
  EXPECT_EQ(listing.out,
            " If Variable# 5 is > Variable# 7\n   Then Timer# 3 is = 10\n End of Program\n");

  InProcessRun usage = run_ruld(dir, {"/usr/bin/ruld", "-s", "-o", image});
  EXPECT_EQ(usage.status, 1);
  EXPECT_EQ(usage.out, "");
  const std::string head =
      "ruld: -s can only be combined with -c\n\nusage: ruld [options] <file>\n";
  // Only the beginning is compared, so whatever follows the usage line is left open; a shorter
  // message fails the comparison without throwing.
  EXPECT_EQ(usage.err.substr(0, head.size()), head);
}

}  // namespace
}  // namespace ruld::testing
