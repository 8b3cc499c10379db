// Formatting: every text comes out exactly as the C library's printf writes it, whether the
// conversions are ones formatted directly or ones handed on to the library.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "common/format.h"

namespace tarsel::testing {
namespace {

std::string reference(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string reference(const char* fmt, ...) {
  char buf[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

#define EXPECT_AS_PRINTF(...) EXPECT_EQ(strprintf(__VA_ARGS__), reference(__VA_ARGS__))

TEST(Format, IntegersAsPrintfWritesThem) {
  for (int v : {0, 7, -7, 42, -42, 59, 127, 65535, 100000, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(v);
    EXPECT_AS_PRINTF("%d|%-2d|%-8d|%4d|%04d|%02d|%2.2d|%.0d|%5.3d", v, v, v, v, v, v, v, v, v);
    const unsigned u = static_cast<unsigned>(v);
    EXPECT_AS_PRINTF("%u|%2.2u|%x|%X|%2.2x|%08x|%.0x|%-6X|", u, u, u, u, u, u, u, u);
  }
}

TEST(Format, TextsAndCharactersAsPrintfWritesThem) {
  for (const char* s : {"", "a", "C1", "_pgm_initialized", "a name longer than thirty-three chars"}) {
    SCOPED_TRACE(s);
    EXPECT_AS_PRINTF("%s|%-8s|%-28s|%-33s|%-38s|%8s|%.3s|%-6.2s|", s, s, s, s, s, s, s, s);
  }
  EXPECT_AS_PRINTF("%c%c|%-3c|%3c|", 'x', 0x7f, 'y', 'z');
  EXPECT_AS_PRINTF("100%% of %s", "it");
  EXPECT_AS_PRINTF("no conversion at all");
  EXPECT_AS_PRINTF("%s", "");
}

// Forms outside the direct path, alone and after direct ones already written.
TEST(Format, OtherFormsAsPrintfWritesThem) {
  EXPECT_AS_PRINTF("%s(%d): %.0f", "f.rul", 3, 4294967296.0);
  EXPECT_AS_PRINTF("%+d %+d", 5, -5);
  EXPECT_AS_PRINTF("%.1f%%", 12.345);
  EXPECT_AS_PRINTF("%ld|%s", 7L, "after");
  std::string out = "kept ";
  append_printf(out, "%d and %.2f", 1, 2.5);
  EXPECT_EQ(out, "kept 1 and 2.50");
}

}  // namespace
}  // namespace tarsel::testing
