// Several documents over a session: include files opened, changed and closed, and what each
// document shows of the files it includes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

class DocumentsOverTime : public ::testing::Test {
 protected:
  void SetUp() override { client.initialize(dir.path().string()); }
  std::string main() const { return dir.file("main.rul"); }
  std::string inc() const { return dir.file("inc.rul"); }
  json document(const std::string& path) const { return {{"textDocument", {{"uri", path_to_uri(path)}}}}; }
  void close(const std::string& path) { client.notify("textDocument/didClose", document(path)); }
  std::vector<std::string> messages(const std::string& path) const {
    std::vector<std::string> out;
    for (const json& d : client.diagnostics(path)) out.push_back(d["message"]);
    return out;
  }

  tarsel::testing::ScratchDir dir;
  Client client;
};

TEST_F(DocumentsOverTime, AnOpenIncludeIsReadAsItStandsUntilItIsClosed) {
  dir.write("inc.rul", "variable x;\n");
  client.open(main(), "include inc.rul\nif (x > 1) x = 2;\n");
  EXPECT_EQ(client.diagnostics(main()), json::array());
  // unsaved: x is gone
  client.open(inc(), "variable y;\n");
  EXPECT_EQ(messages(main()), std::vector<std::string>{"Symbol \"x\" not previously defined"});
  client.change(inc(), json::array({{{"range", range(0, 9, 10)}, {"text", "x"}}}));
  EXPECT_EQ(client.diagnostics(main()), json::array());
  client.change(inc(), json::array({{{"range", range(0, 9, 10)}, {"text", "z"}}}));
  EXPECT_EQ(messages(main()).size(), 1u);
  // closed without saving: the file as it is on disk again
  close(inc());
  EXPECT_EQ(client.diagnostics(main()), json::array());
  EXPECT_EQ(client.diagnostics(inc()), json::array());
  // and another open of it counts again
  client.open(inc(), "variable w;\n");
  EXPECT_EQ(messages(main()).size(), 1u);
}

TEST_F(DocumentsOverTime, AnIncludeThatCouldNotBeReadCountsOnceItIsOpen) {
  client.open(main(), "include new.rul\nif (x > 1) x = 2;\n");
  EXPECT_EQ(messages(main()), std::vector<std::string>{"Can't open new.rul\nNo such file or directory"});
  // a new file, not yet saved
  client.open(dir.file("new.rul"), "variable x;\n");
  EXPECT_EQ(client.diagnostics(main()), json::array());
  // closed unsaved, it is missing again
  close(dir.file("new.rul"));
  EXPECT_EQ(messages(main()), std::vector<std::string>{"Can't open new.rul\nNo such file or directory"});
  // written by another program: the editor's watcher says it was created
  dir.write("new.rul", "variable x;\n");
  client.notify("workspace/didChangeWatchedFiles", {{"changes", {{{"uri", path_to_uri(dir.file("new.rul"))}, {"type", 1}}}}});
  EXPECT_EQ(client.diagnostics(main()), json::array());
}

TEST_F(DocumentsOverTime, AnOpenIncludeIsShownAsTheProgramReadingItSeesIt) {
  // alone, the include would lack y; read by main, which declares y, it lacks z
  client.open(inc(), "if (y > 1) z = 1;\n");
  client.open(main(), "variable y;\ninclude inc.rul\n");
  const json own = client.diagnostics(inc());
  ASSERT_EQ(own.size(), 1u) << own;
  EXPECT_EQ(own[0]["message"], "Symbol \"z\" not previously defined");
  EXPECT_EQ(own[0]["range"], range(0, 11, 12));

  const json d = client.diagnostics(main());
  ASSERT_EQ(d.size(), 1u) << d;
  EXPECT_EQ(d[0]["message"], "Symbol \"z\" not previously defined");
  EXPECT_EQ(d[0]["range"], range(1, 0, 15));  // the whole include line
  EXPECT_EQ(d[0]["relatedInformation"],
            json::array({{{"location", {{"uri", path_to_uri(inc())}, {"range", range(0, 11, 12)}}},
                          {"message", "in inc.rul"}}}));

  // a change of the include keeps both
  client.change(inc(), json::array({{{"range", range(0, 16, 16)}, {"text", " "}}}));
  EXPECT_EQ(client.diagnostics(inc())[0]["message"], "Symbol \"z\" not previously defined");
  EXPECT_EQ(client.diagnostics(main())[0]["message"], "Symbol \"z\" not previously defined");
}

TEST_F(DocumentsOverTime, AnIncludeNoProgramReadsAnyMoreIsShownAlone) {
  // as main reads it, the include on disk lacks q; as the editor has it, main declares w
  dir.write("inc.rul", "if (q > 1) q = 1;\n");
  const std::vector<std::string> alone = {"Symbol \"w\" not previously defined"};
  for (const char* then : {"main no longer includes it", "main is closed"}) {
    client.open(main(), "variable w;\ninclude inc.rul\n");
    ASSERT_EQ(messages(inc()), std::vector<std::string>{"Symbol \"q\" not previously defined"});
    client.open(inc(), "if (w > 1) w = 1;\n");
    EXPECT_EQ(messages(inc()), std::vector<std::string>{}) << then;
    if (std::string(then) == "main is closed") close(main());
    else client.change(main(), json::array({{{"text", "variable w;\nif (w > 1) w = 2;\n"}}}));
    EXPECT_EQ(messages(inc()), alone) << then;
    close(inc());
    if (std::string(then) != "main is closed") close(main());
  }
}

TEST_F(DocumentsOverTime, AnIncludeIsShownAloneWhenTheIncludeFileThatReadItDropsIt) {
  const std::vector<std::string> alone = {"Symbol \"x\" not previously defined"};
  client.open(inc(), "if (x > 1) x = 2;\n");
  ASSERT_EQ(messages(inc()), alone);
  client.open(main(), "variable x;\ninclude inc.rul\n");
  ASSERT_EQ(messages(inc()), std::vector<std::string>{});
  // main becomes an include file of top, which stops at a missing file before reading it
  client.open(dir.file("top.rul"), "include missing.inc\ninclude main.rul\n");
  ASSERT_EQ(messages(inc()), std::vector<std::string>{});
  client.change(main(), json::array({{{"text", "variable x;\n"}}}));
  EXPECT_EQ(messages(inc()), alone);
}

TEST_F(DocumentsOverTime, AFileNoLongerIncludedLosesItsDiagnostics) {
  dir.write("inc.rul", "variable q;\nif (q > 1) r = 1;\n");
  dir.write("other.rul", "if (s > 1) s = 1;\n");
  client.open(main(), "include inc.rul\ninclude other.rul\n");
  EXPECT_EQ(messages(inc()), std::vector<std::string>{"Symbol \"r\" not previously defined"});
  // other.rul is not read past the fatal error in inc.rul
  EXPECT_EQ(client.diagnostics(dir.file("other.rul")), nullptr);
  // inc.rul goes, other.rul is read
  client.change(main(), json::array({{{"range", range(0, 0, 16)}, {"text", ""}}}));
  EXPECT_EQ(client.diagnostics(inc()), json::array());
  EXPECT_EQ(messages(dir.file("other.rul")), std::vector<std::string>{"Symbol \"s\" not previously defined"});
  // and then none is
  client.change(main(), json::array({{{"text", "variable w;\nif (w > 1) w = 2;\n"}}}));
  EXPECT_EQ(client.diagnostics(dir.file("other.rul")), json::array());
  EXPECT_EQ(client.diagnostics(main()), json::array());
}

TEST_F(DocumentsOverTime, TheIncludesRulesAndNamesStayOutOfTheDocumentsFeatures) {
  // the include's rule and names sit on lines and columns the document also has
  dir.write("inc.rul", "variable x;\n\nif (x > 3) x = 4;\nif (x > 5) x = 6;\n");
  client.open(main(), "include inc.rul\nif (x > 1) x = 2;\n");
  json hints_params = document(main());
  hints_params["range"] = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 9}, {"character", 0}}}};
  const json hints = client.request("textDocument/inlayHint", hints_params)["result"];
  // the total, at the end of the first line, and the document's one rule
  ASSERT_EQ(hints.size(), 2u) << hints;
  EXPECT_EQ(hints[0]["position"], (json{{"line", 0}, {"character", 15}}));
  EXPECT_EQ(hints[1]["position"], (json{{"line", 1}, {"character", 17}}));

  // two uses of x on line 1, variables without modifiers; none of the include's
  const json tokens = client.request("textDocument/semanticTokens/full", document(main()))["result"]["data"];
  EXPECT_EQ(tokens, json::array({1, 4, 1, 2, 0, 0, 7, 1, 2, 0}));

  // where the include's x stands on its line 0 and line 2, the document has none: on line 0
  // its include name, which leads to the file itself
  for (auto [line, character] : {std::pair{0, 9}, std::pair{2, 4}}) {
    json at = document(main());
    at["position"] = {{"line", line}, {"character", character}};
    EXPECT_EQ(client.request("textDocument/hover", at)["result"], nullptr) << line << ":" << character;
    json want = nullptr;
    if (line == 0) want = {{"uri", path_to_uri(inc())}, {"range", range(0, 0, 0)}};
    EXPECT_EQ(client.request("textDocument/definition", at)["result"], want) << line << ":" << character;
  }
}

}  // namespace
}  // namespace rul_lsp::testing
