// The details of the features where a slip would show: what completion offers for a prefix and
// a place, the active signature and parameter, hover at the places a word may stand, references
// without declarations, tokens of aliases, and the text of what a diagnostic says besides.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

constexpr const char* kProgram =
    "variable (3) level;\n"
    "constant LIMIT = 40;\n"
    "constant WORD = \"A/1\";\n"
    "alias page = \"send_page\";\n"
    "macro dim(number amount, string unit) { level = amount; }\n";

class Features : public ::testing::Test {
 protected:
  void SetUp() override { client.initialize(dir.path().string()); }
  std::string main() const { return dir.file("main.rul"); }
  json at(std::size_t line, std::size_t character, json more = json::object()) const {
    more["textDocument"] = {{"uri", path_to_uri(main())}};
    more["position"] = {{"line", line}, {"character", character}};
    return more;
  }
  // Opens the program followed by text and asks method at its end.
  json at_end(const std::string& method, const std::string& text) {
    const std::string whole = std::string(kProgram) + text;
    client.open(main(), whole);
    const std::size_t line = static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\n'));
    return client.request(method, at(line, whole.size() - whole.rfind('\n') - 1))["result"];
  }
  std::vector<std::string> labels(const std::string& text) {
    const json result = at_end("textDocument/completion", text);
    std::vector<std::string> out;
    for (const json& i : result["items"]) out.push_back(i["label"]);
    return out;
  }
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  std::string hover(std::size_t line, std::size_t character) {
    const json r = client.request("textDocument/hover", at(line, character))["result"];
    return r.is_null() ? "" : r["contents"]["value"].get<std::string>();
  }

  tarsel::testing::ScratchDir dir;
  Client client;
};

TEST_F(Features, ParametersPastTheTenthAreCountedInEnglish) {
  std::string head = "macro m(", body;
  for (int i = 1; i <= 23; ++i) head += std::string(i > 1 ? ", " : "") + "number p" + std::to_string(i);
  client.open(main(), "variable v;\n" + head + ") { v = p1; }\n");
  const std::map<int, std::string> nth = {{11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}};
  for (const auto& [i, word] : nth) {
    const std::string name = "p" + std::to_string(i);
    const std::size_t character = head.find("number " + name) + 7;
    EXPECT_EQ(hover(1, character), "number parameter `" + name + "`, the " + word + " of its macro\n\ndefined in main.rul, line 2");
  }
}

}  // namespace
}  // namespace rul_lsp::testing
