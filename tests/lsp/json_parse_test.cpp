// The server's parse of a message: the library's value, strings moved rather than copied.
#include <gtest/gtest.h>

#include <string>

#include "lsp/json_parse.h"

namespace rul_lsp::testing {
namespace {

using nlohmann::json;

// Compares parse_json with values built by hand, then checks that bad text comes back as a
// discarded value rather than as an exception.
TEST(JsonParse, GivesEveryValueWithItsStrings) {
  const std::string text(100000, 't');
  const struct {
    std::string in;
    json out;
  } cases[] = {
      {R"({"a": [1, -2, 2.5, "x", {"b": null}], "c": true, "d": {}, "e": []})",
       {{"a", {1, -2, 2.5, "x", {{"b", nullptr}}}}, {"c", true}, {"d", json::object()}, {"e", json::array()}}},
      {R"({"k": 1, "k": [false]})", {{"k", {false}}}},  // a repeated key: the later value
      {R"([[[]], ["\u00e9\n"]])", json::array({json::array({json::array()}), {"\xc3\xa9\n"}})},
      {"18446744073709551615", std::uint64_t{18446744073709551615u}},
      {R"("a")", "a"},
      {"{\"text\": \"" + text + "\", \"after\": \"\"}", {{"text", text}, {"after", ""}}},
  };
  for (const auto& t : cases) {
    // Cut to 60 characters, as one case holds a string of 100,000.
    SCOPED_TRACE(t.in.substr(0, 60));
    EXPECT_EQ(parse_json(t.in), t.out);
  }
}

TEST(JsonParse, TextThatIsNoJsonGivesADiscardedValue) {
  // The texts are bad in different ways, among them a comma before the closing brace, a second
  // value after the first, a missing colon, a number beyond the range of a double and a raw
  // control character in a string.
  for (const char* in : {"", "{", R"({"a": 1,})", "[1] [2]", "nul", R"({"a" 1})", "1e999", "\"\x01\""})
    EXPECT_TRUE(parse_json(in).is_discarded()) << in;
}

}  // namespace
}  // namespace rul_lsp::testing
