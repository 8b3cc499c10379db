// What a run of rulc keeps in memory, checked under a limit on its address space rather
// than measured: the measurements are in bench/memory.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_tool.h"

namespace tarsel::testing {
namespace {

// Whether rulc starts at all in this much address space: a sanitizer's build reserves far
// more, or cannot even load its libraries.
bool starts_within(const ScratchDir& dir, int kilobytes) {
  const ToolRun run = run_in(dir, "ulimit -v " + std::to_string(kilobytes) + "; rulc -v");
  return run.status == 0 && run.err.find("Sanitizer") == std::string::npos;
}

// 300 MB of blanks between two tokens, through a pipe, compile in 20 MB of address space:
// a run of blanks is dropped as it is read.
TEST(MemoryLimits, AnEndlessRunOfBlanksIsNotKept) {
  ScratchDir dir;
  if (!starts_within(dir, 20000)) GTEST_SKIP() << "rulc needs more address space to start";
  const ToolRun run = run_in(
      dir,
      "{ printf 'if (month = 1)'; head -c 300000000 /dev/zero | tr '\\0' ' '; "
      "printf ' send_page(1);\\n'; } | (ulimit -v 20000; rulc -f p.pgm -s p.sym /dev/stdin)");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(dir.exists("p.pgm"));
}

// A 100 MB number is held about once, in range or out of it (whose message shows only the
// first digits that fit in it), in 170 MB of address space.
TEST(MemoryLimits, ALongNumberIsHeldOnce) {
  struct Case {
    char digit;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {'0', 0, ""},
      {'1', 10, "/dev/stdin(1): FATAL: number " + std::string(247, '1') + "\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.digit);
    ScratchDir dir;
    if (!starts_within(dir, 170000)) GTEST_SKIP() << "rulc needs more address space to start";
    const ToolRun run = run_in(
        dir, std::string("{ printf 'if (month = 1) send_page('; head -c 100000000 /dev/zero | "
                         "tr '\\0' '") + k.digit +
                 "'; printf '1);\\n'; } | (ulimit -v 170000; rulc -f p.pgm -s p.sym /dev/stdin)");
    EXPECT_EQ(run.status, k.status);
    EXPECT_EQ(run.err, k.err);
  }
}

// A 100 MB name is held about once, declared or undefined, in 170 MB of address space; its
// messages show only the first letters that fit in them.
TEST(MemoryLimits, ALongNameIsHeldOnce) {
  struct Case {
    const char* before;
    const char* after;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"variable v", ";\\n", 0,
       "/dev/stdin(1): WARNING: Variable number \"v" + std::string(236, 'n') + "\n"},
      {"if (month = 1) n", " = 1;\\n", 11,
       "/dev/stdin(1): FATAL: Symbol \"" + std::string(246, 'n') + "\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.before);
    ScratchDir dir;
    if (!starts_within(dir, 170000)) GTEST_SKIP() << "rulc needs more address space to start";
    const ToolRun run = run_in(
        dir, std::string("{ printf '") + k.before +
                 "'; head -c 100000000 /dev/zero | tr '\\0' n; printf '" + k.after +
                 "'; } | (ulimit -v 170000; rulc -f p.pgm -s p.sym /dev/stdin)");
    EXPECT_EQ(run.status, k.status);
    EXPECT_EQ(run.err, k.err);
  }
}

// A 100 MB string literal is held about once as a constant's value, in 170 MB of address
// space, and a parse error right after it still quotes the token that follows.
TEST(MemoryLimits, ALongStringIsHeldOnce) {
  struct Case {
    const char* after;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"\";\nif (month = 1) send_page(1);\n", 0,
       "/dev/stdin(1): WARNING: Constant \"S\" defined, but not used\n"},
      {"\" 5;\n", 1, "/dev/stdin(1): FATAL: parse error at '5'\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.after);
    ScratchDir dir;
    if (!starts_within(dir, 170000)) GTEST_SKIP() << "rulc needs more address space to start";
    const ToolRun run = run_in(
        dir, std::string("{ printf 'constant S = \"'; head -c 100000000 /dev/zero | tr '\\0' x; "
                         "printf '") +
                 k.after + "'; } | (ulimit -v 170000; rulc -f p.pgm -s p.sym /dev/stdin)");
    EXPECT_EQ(run.status, k.status);
    EXPECT_EQ(run.err, k.err);
  }
}

}  // namespace
}  // namespace tarsel::testing
