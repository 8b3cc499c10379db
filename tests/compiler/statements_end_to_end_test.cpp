// Source to image: a macro whose body uses every action form with parameters, expanded in a
// then part and an else part, and refused at the call that gives a bad argument.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/constants.h"
#include "compiler/driver.h"
#include "tests/compiler/statements_fixture.h"

namespace rulc::testing {
namespace {

// Compiles whole sources through the driver and reads the finished image back, so that scanning,
// macro recording, expansion and record layout are tested together. compile() gives an image or a
// failure, and record_bytes() and record_text() then read single records of the image. These
// declarations are put in front of two of the tests' sources. The numbers in brackets fix x at 12
// and v at 9, which the expected bytes rely on, and the text is 21 lines long, which the line
// numbers in the refusals rely on.
constexpr const char* kDeclarations = R"(variable(12) x;
variable(9) v;
macro all(string pair, string state, string slave, number module, number level,
          string P, string cmd, variable target, number key) {
  module_point(pair, state);
  module_point(module, 2, state);
  set_slave_variable(slave, module, 5, level);
  load_data_to(x);
  transmit_x10(P, Dim, level);
  target += level;
  transmit_ir(module, 1, level);
  send_rcs_x10(P, cmd, level);
  send_gandry_thermostat(module, cmd, level);
  x10_preset_dim(Leviton, P, key, level);
  x10_quick_on(P, key);
  x10_quick_off(P, key);
  send_page(key);
  transmit_x10_group(P, Group_to_preset, level);
  transmit_voxlet(module, key);
  transmit_ascii_message(module, target);
}
)";

// Holds either an image or a failure: when the compile is refused the image stays empty, so a test
// must check failure before it reads records.
struct Compiled {
  std::vector<std::uint8_t> image;
  std::optional<Failure> failure;
  std::string err;
};

Compiled compile(const std::string& source) {
  // Declared before the compilation because that writes its messages into out.err for as long as
  // it lives.
  Compiled out;
  Compilation c(tarsel::TextSink(&out.err));
  try {
    out.image = compile_text(c, "rules.rul", source);
  } catch (const FatalError& e) {
    // The text is kept whole, with file name, line and line feed, unlike the fixture's failure(),
    // which strips them. The refusal test needs the line.
    out.failure = Failure{e.status, e.text};
  }
  return out;
}

// The record must lie inside the image; nothing here checks it.
Bytes record_bytes(const std::vector<std::uint8_t>& image, int record) {
  const std::uint8_t* r = image.data() + static_cast<std::size_t>(record) * tarsel::kRecordSize;
  return {r[0], r[1], r[2], r[3], r[4], r[5]};
}

// The text follows the instruction bytes in a field of fixed size. strnlen stops at the end of
// that field, so a text that fills it needs no zero byte.
std::string record_text(const std::vector<std::uint8_t>& image, int record) {
  const char* r = reinterpret_cast<const char*>(image.data()) +
                  static_cast<std::size_t>(record) * tarsel::kRecordSize + tarsel::kInstructionSize;
  return std::string(r, strnlen(r, tarsel::kCommentSize));
}

TEST(MacroEndToEnd, EveryActionExpandsWithEachCallsArguments) {
  const Compiled r = compile(std::string(kDeclarations) + R"(if (io_error_occurs) {
  all("3/5", "Turns on", "Vantel", 5, 10, "B", "setpoint", x, 7);
} else {
  all("7/1", Turns_off, "Tarsel", 63, 16, "P", "Setpoint", v, 15);
}
)");
  ASSERT_EQ(r.failure, std::nullopt);
  // One condition, 16 actions for each call and the end of program. The else part has the same
  // codes as the then part plus 4. In transmit_x10 the high address byte holds the repeat count
  // less 1 in its upper half and the house in the lower: B with 10 gives 0x91, P with 16 gives
  // 0xff. In transmit_ascii_message 0x80 marks a variable, so module 5 becomes 0x85 and the
  // constant is x's number, 12. The second call uses the upper limits: module 63, repeat count 16,
  // page 15.
  const std::vector<Bytes> expected = {
      {64, 2, 0, 0, 0, 0},
      // then part: "3/5", "Turns on", "Vantel", 5, 10, "B", "setpoint", x, 7
      {0x00, 4, 0x05, 0x03, 0x01, 0},
      {0x00, 4, 0x02, 0x05, 0x01, 0},
      {0x20, 4, 0x45, 0x05, 0x0a, 0},
      {0x40, 4, 0x0c, 0x00, 0x00, 0},
      {0x60, 4, 0x14, 0x91, 0x00, 0},
      {0xa1, 4, 0x0c, 0x00, 0x0a, 0},
      {0x80, 6, 0x01, 0x05, 0x0a, 0},
      {0xa0, 5, 0x00, 0x01, 0x06, 0},
      {0xc0, 5, 0x00, 0x05, 0x0a, 0},
      {0xa0, 6, 0x06, 0x01, 0x0a, 0},
      {0x00, 6, 0x06, 0x01, 0x00, 0},
      {0x20, 6, 0x06, 0x01, 0x00, 0},
      {0x60, 6, 0x07, 0x00, 0x00, 0},
      {0xc0, 6, 0x01, 0x01, 0x0a, 0},
      {0xe0, 6, 0x07, 0x05, 0x00, 0},
      {0x00, 7, 0x00, 0x85, 0x0c, 0},
      // else part: "7/1", Turns_off, "Tarsel", 63, 16, "P", "Setpoint", v, 15
      {0x00, 8, 0x01, 0x07, 0x00, 0},
      {0x00, 8, 0x02, 0x3f, 0x00, 0},
      {0x20, 8, 0x05, 0x3f, 0x10, 0},
      {0x40, 8, 0x0c, 0x00, 0x00, 0},
      {0x60, 8, 0x14, 0xff, 0x00, 0},
      {0xa1, 8, 0x09, 0x00, 0x10, 0},
      {0x80, 10, 0x01, 0x3f, 0x10, 0},
      {0xa0, 9, 0x00, 0x0f, 0x0c, 0},
      {0xc0, 9, 0x00, 0x3f, 0x10, 0},
      {0xa0, 10, 0x0e, 0x0f, 0x10, 0},
      {0x00, 10, 0x0e, 0x0f, 0x00, 0},
      {0x20, 10, 0x0e, 0x0f, 0x00, 0},
      {0x60, 10, 0x0f, 0x00, 0x00, 0},
      {0xc0, 10, 0x01, 0x0f, 0x10, 0},
      {0xe0, 10, 0x0f, 0x3f, 0x00, 0},
      {0x00, 11, 0x00, 0xbf, 0x09, 0},
      {tarsel::kEndOfProgramSubcode, tarsel::kEndOfProgramCode, 0, 0, 0, 0},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(record_bytes(r.image, static_cast<int>(i)), expected[i]);
  }
  EXPECT_EQ(r.err, "");
}

TEST(MacroEndToEnd, ParameterTextReplacedOncePerUse) {
  // the argument's text holds the parameter's own name: reading the parameter twice would
  // replace it a second time
  const Compiled r = compile(R"(macro m(string A, number n) {
  transmit_x10(A);
  transmit_x10(A, n);
}
if (io_error_occurs) { m("A/21", 3); }
)");
  ASSERT_EQ(r.failure, std::nullopt);
  // Key 21 is stored as 20. In the next record the repeat count 3 adds 2 * 16, which is 0x20, to
  // house A's 0.
  EXPECT_EQ(record_bytes(r.image, 1), (Bytes{0x60, 4, 20, 0, 0, 0}));
  EXPECT_EQ(record_bytes(r.image, 2), (Bytes{0x60, 4, 20, 0x20, 0, 0}));
  // Searches rather than compares, because the record's text also has its indent and whatever was
  // read after the statement. A second replacement would give "A/21/21".
  EXPECT_NE(record_text(r.image, 1).find("transmit_x10(A/21);"), std::string::npos)
      << record_text(r.image, 1);
  EXPECT_NE(record_text(r.image, 2).find("transmit_x10(A/21, 3);"), std::string::npos)
      << record_text(r.image, 2);
}

TEST(MacroEndToEnd, EachCallIsCheckedAtItsOwnLine) {
  const std::string head = std::string(kDeclarations) + "if (io_error_occurs) {\n" +
                           R"(  all("3/5", "Turns on", "Vantel", 5, 10, "B", "setpoint", x, 7);)" + "\n";
  struct Refusal {
    const char* call;
    Failure expected;
  };
  // Each row changes one argument of the good call, and the first statement in the body that
  // cannot take it gives the message. Level 3 is a legal repeat count, so it gets as far as the
  // setpoint; module 128 is accepted by module_point and stops at the slave variable; key 16 is a
  // legal X-10 key and stops at send_page.
  const Refusal cases[] = {
      {R"(all("3/5", "Turns on", "Vantel", 5, 17, "B", "setpoint", x, 7);)",
       {10, "rules.rul(24): FATAL: repeat count 17 out of range (1-16)\n"}},
      {R"(all("3/5", "Is on", "Vantel", 5, 10, "B", "setpoint", x, 7);)",
       {20, "rules.rul(24): FATAL: illegal value \"is on\" for IO state\n"}},
      {R"(all("3/5", "Turns on", "Vantel", 5, 3, "B", "setpoint", x, 7);)",
       {10, "rules.rul(24): FATAL: setpoint 3 out of range (4-99)\n"}},
      {R"(all("3/5", "Turns on", "Vantel", 128, 10, "B", "setpoint", x, 7);)",
       {10, "rules.rul(24): FATAL: slave module 128 out of range (0-63)\n"}},
      {R"(all("3/5", "Turns on", "Vantel", 5, 10, "B", "heat", x, 7);)",
       {10, "rules.rul(24): FATAL: \"heat\" invalid command for send_rcs_x10()\n"}},
      {R"(all("3/5", "Turns on", "Vantel", 5, 10, "B", "setpoint", x, 16);)",
       {10, "rules.rul(24): FATAL: page number 16 out of range (1-15)\n"}},
  };
  for (const Refusal& k : cases) {
    SCOPED_TRACE(k.call);
    const Compiled r = compile(head + "  " + k.call + " }\n");
    EXPECT_EQ(r.failure, k.expected);
  }
}

}  // namespace
}  // namespace rulc::testing
