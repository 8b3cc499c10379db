// A workspace of two folders: includes read in each program's folder, references and rename
// across every program that reads the declaration, and includes kept current.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <map>
#include <string>

#include "lsp/workspace.h"
#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

// Checks included_names on bare text, then drives a server through the test client over a scratch
// tree of two workspace folders. SetUp writes the files before each test. A test then calls
// start() for the initialize handshake before it opens anything, since later replies depend on the
// folders given there. Requests are built with at(), and the locations in replies are reduced to
// file names and counts, so the tests compare small maps instead of whole JSON. Some tests change
// a file on disk and then send the notification that makes the server look again.
TEST(IncludedNames, TheWordIncludeOutsideCommentsAndStrings) {
  using Names = std::vector<std::string>;
  struct Case {
    std::string text;
    Names names;
  };
  // The name may follow on a later line, as in the second case. The word yields nothing inside a
  // comment, a string or a longer name, nor at the end of the text with no name after it.
  for (const Case& c : {
           Case{"include a.inc\nvariable x;\ninclude   sub/b.inc\n", {"a.inc", "sub/b.inc"}},
           Case{"include\n\n  next-line.inc", {"next-line.inc"}},
           Case{"# include no.inc\nx = 1; // include no.inc\n", {}},
           Case{"send_page(\"include no.inc\"); include yes.inc", {"yes.inc"}},
           Case{"variable include.x; variable xinclude;", {}},
           Case{"include", {}},
       })
    EXPECT_EQ(included_names(c.text), c.names) << c.text;
}

class Workspace : public ::testing::Test {
 protected:
  // The line and character numbers in the tests are counted in these texts, so a changed word here
  // shifts them. Both programs of folder one read lit, but only porch.rul uses PORCH, and the
  // diagnostics tests rely on that difference.
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "one");
    std::filesystem::create_directories(dir.path() / "two");
    dir.write("one/house.inc", "constant PORCH = 2;\nvariable lit;\n");
    dir.write("one/porch.rul", "include house.inc\nif (module_point(1, PORCH, Is_on)) lit = 1;\n");
    dir.write("one/away.rul", "include house.inc\nvariable away;\nif (lit > 0) away = lit;\n");
    // a file of the same name in the second folder, which its program reads
    dir.write("two/house.inc", "variable pump;\n");
    dir.write("two/garden.rul", "include house.inc\nif (module_point(1, 3, Is_on)) pump = 1;\n");
  }
  // Both folders go in workspaceFolders, and the capabilities are a parameter so that a test can
  // announce support for file watching.
  void start(json capabilities = json::object()) {
    client.request("initialize", {{"capabilities", capabilities},
                                  {"workspaceFolders", {{{"uri", path_to_uri(file("one"))}, {"name", "one"}},
                                                        {{"uri", path_to_uri(file("two"))}, {"name", "two"}}}}});
    client.notify("initialized");
  }
  std::string file(const std::string& name) const { return dir.file(name); }
  void open(const std::string& name) { client.open(file(name), dir.read(name)); }
  // Line and character count from zero. The members passed in more, such as newName or context,
  // are kept beside the position in the same params object.
  json at(const std::string& name, std::size_t line, std::size_t character, json more = json::object()) {
    more["textDocument"] = {{"uri", path_to_uri(file(name))}};
    more["position"] = {{"line", line}, {"character", character}};
    return more;
  }
  // The number of places in each file, by name.
  std::map<std::string, int> places(const json& locations) {
    // A file without a location gets no entry, so comparing with an expected map also catches a
    // file that should not appear.
    std::map<std::string, int> count;
    for (const json& l : locations) ++count[name_of(l["uri"])];
    return count;
  }
  std::string name_of(const std::string& uri) {
    // The URI must lie under the scratch directory: the prefix is cut off by length and not
    // compared.
    const std::string root = path_to_uri(dir.path().string()) + "/";
    return uri.substr(root.size());
  }

  // Declared before the client and so destroyed after it: the files exist for as long as the
  // client does.
  tarsel::testing::ScratchDir dir;
  Client client;
};

// With the house.inc of folder one, pump would be undeclared and the list would not be empty.
TEST_F(Workspace, IncludesResolveInTheProgramsOwnFolder) {
  start();
  open("two/garden.rul");
  EXPECT_EQ(client.diagnostics(file("two/garden.rul")), json::array());
}

TEST_F(Workspace, ReferencesReachEveryProgramThatReadsTheDeclaration) {
  start();
  // One place is the declaration and one the assignment in porch.rul. The two in away.rul are its
  // condition and its right-hand side, found although that program is never opened.
  const std::map<std::string, int> expected{{"one/house.inc", 1}, {"one/porch.rul", 1}, {"one/away.rul", 2}};
  open("one/porch.rul");
  // Character 36 is the middle letter of lit, which spans 35 to 37 on that line.
  const json from_program = client.request("textDocument/references", at("one/porch.rul", 1, 36, {{"context", {{"includeDeclaration", true}}}}));
  EXPECT_EQ(places(from_program["result"]), expected) << from_program;
  open("one/house.inc");
  const json from_include = client.request("textDocument/references", at("one/house.inc", 1, 10, {{"context", {{"includeDeclaration", true}}}}));
  EXPECT_EQ(places(from_include["result"]), expected) << from_include;
}

TEST_F(Workspace, RenameFromTheIncludeEditsEveryProgramThatReadsIt) {
  start();
  open("one/house.inc");
  const json edit = client.request("textDocument/rename", at("one/house.inc", 1, 10, {{"newName", "glow"}}))["result"];
  std::map<std::string, int> edits;
  for (const auto& [uri, list] : edit["changes"].items()) {
    edits[name_of(uri)] = static_cast<int>(list.size());
    for (const json& e : list) EXPECT_EQ(e["newText"], "glow");
  }
  EXPECT_EQ(edits, (std::map<std::string, int>{{"one/house.inc", 1}, {"one/porch.rul", 1}, {"one/away.rul", 2}}));
  // The first edit in away.rul is the lit of the condition. It covers characters 4 to 6, and the
  // end of a range is exclusive, hence 7.
  EXPECT_EQ(edit["changes"][path_to_uri(file("one/away.rul"))][0]["range"], range(2, 4, 7));
}

TEST_F(Workspace, RenameIsRefusedWithItsReason) {
  start();
  open("one/porch.rul");
  struct Case {
    std::string name, message;
  };
  // The name away clashes although porch.rul does not declare it: away.rul reads the same
  // declaration of lit, so the new name would meet its own variable there.
  for (const Case& c : {Case{"away", "\"away\" is declared already (away.rul, line 2)"},
                        Case{"PORCH", "\"PORCH\" is declared already (house.inc, line 1)"},
                        Case{"if", "\"if\" is a keyword"},
                        Case{"include", "\"include\" is a keyword"},
                        Case{"Is_off", "\"Is_off\" is a predefined name"},
                        Case{"2x", "\"2x\" is not a name a program can use"}}) {
    const json r = client.request("textDocument/rename", at("one/porch.rul", 1, 36, {{"newName", c.name}}));
    EXPECT_FALSE(r.contains("result")) << c.name;
    EXPECT_EQ(r["error"]["code"], -32803) << c.name;
    EXPECT_EQ(r["error"]["message"], c.message);
  }
  // a program that does not read the declaration may use the name
  EXPECT_TRUE(client.request("textDocument/rename", at("one/porch.rul", 1, 36, {{"newName", "pump"}}))["result"].is_object());
}

TEST_F(Workspace, MacroParametersMayShareANameButNotAGlobalOne) {
  dir.write("one/macros.rul", "variable v;\nmacro a(number p) { v = p; }\nmacro b(number q) { v = q; }\na(1);\n");
  start();
  open("one/macros.rul");
  EXPECT_TRUE(client.request("textDocument/rename", at("one/macros.rul", 2, 15, {{"newName", "p"}}))["result"].is_object());
  EXPECT_EQ(client.request("textDocument/rename", at("one/macros.rul", 2, 15, {{"newName", "v"}}))["error"]["code"], -32803);
}

// The messages of the diagnostics last published for a file.
std::vector<std::string> messages(const json& diagnostics) {
  // The published order is kept, so the comparisons below check the order as well as the wording.
  std::vector<std::string> out;
  for (const json& d : diagnostics) out.push_back(d["message"]);
  return out;
}

TEST_F(Workspace, AnIncludeFileIsShownInAProgramThatReadsIt) {
  start();
  const std::string inc = file("one/house.inc");
  // no program is open: the first of the workspace, away.rul, uses lit and not PORCH
  open("one/house.inc");
  EXPECT_EQ(messages(client.diagnostics(inc)), std::vector<std::string>{"Constant \"PORCH\" defined, but not used"});
  // the open program that reads it uses both
  open("one/porch.rul");
  EXPECT_EQ(client.diagnostics(inc), json::array());
  // This changes the open document only. The file on disk still has two lines, so a report about
  // spare shows that the client's text is the one read.
  client.change(inc, json::array({{{"text", "constant PORCH = 2;\nvariable lit;\nvariable spare;\n"}}}));
  EXPECT_EQ(messages(client.diagnostics(inc)), std::vector<std::string>{"Variable number \"spare\" defined, but not used"});
  // closing the program leaves the file shown in the workspace's first program
  client.notify("textDocument/didClose", {{"textDocument", {{"uri", path_to_uri(file("one/porch.rul"))}}}});
  // PORCH is unused again because away.rul is now the program it is judged by. The include itself
  // is still open, so its edited text with spare still counts.
  EXPECT_EQ(messages(client.diagnostics(inc)),
            (std::vector<std::string>{"Constant \"PORCH\" defined, but not used", "Variable number \"spare\" defined, but not used"}));
}

TEST_F(Workspace, AnIncludeCreatedOrSavedIsReadAgain) {
  start();
  dir.write("one/late.rul", "include later.inc\nif (soon > 1) soon = 2;\n");
  open("one/late.rul");
  ASSERT_EQ(client.diagnostics(file("one/late.rul")).size(), 1u);
  dir.write("one/later.inc", "variable soon;\n");
  // Writing the file tells the server nothing. The test sends the notification a client's file
  // watch would send.
  client.notify("workspace/didChangeWatchedFiles",
                {{"changes", json::array({{{"uri", path_to_uri(file("one/later.inc"))}, {"type", 1}}})}});
  EXPECT_EQ(client.diagnostics(file("one/late.rul")), json::array());

  // The new text declares late and no longer soon, so the program has a problem again once the
  // include is reread. The include was never opened, and the save notice alone must be enough.
  dir.write("one/later.inc", "variable late;\n");
  client.notify("textDocument/didSave", {{"textDocument", {{"uri", path_to_uri(file("one/later.inc"))}}}});
  EXPECT_EQ(client.diagnostics(file("one/late.rul")).size(), 1u);
}

TEST_F(Workspace, SymbolsOfEveryProgramByPrefix) {
  start();
  open("one/porch.rul");
  const auto symbols = [&](const std::string& query) {
    std::vector<std::pair<std::string, std::string>> out;  // name, file
    const json found = client.request("workspace/symbol", {{"query", query}})["result"];
    for (const json& s : found)
      out.emplace_back(s["name"], name_of(s["location"]["uri"]));
    // Sorted so that the test does not depend on the order of the reply. Capitals sort before
    // small letters, which puts PORCH ahead of away in the expected lists.
    std::sort(out.begin(), out.end());
    return out;
  };
  using Found = std::vector<std::pair<std::string, std::string>>;
  // the shared include's names once, though two programs read it; two closed programs too
  EXPECT_EQ(symbols(""), (Found{{"PORCH", "one/house.inc"}, {"away", "one/away.rul"}, {"lit", "one/house.inc"},
                                {"pump", "two/house.inc"}}));
  // The prefix matches without regard to case: a small p finds PORCH as well as pump.
  EXPECT_EQ(symbols("p"), (Found{{"PORCH", "one/house.inc"}, {"pump", "two/house.inc"}}));
  const json first = client.request("workspace/symbol", {{"query", "PORCH"}})["result"][0];
  EXPECT_EQ(first["kind"], 14);
  EXPECT_EQ(first["location"]["range"], range(0, 9, 14));
}

TEST_F(Workspace, WatchIsAskedForWhereTheClientRegistersOne) {
  start({{"workspace", {{"didChangeWatchedFiles", {{"dynamicRegistration", true}}}}}});
  // The request must be the last message the server sent, so anything sent after it during start()
  // would fail this test.
  const json& asked = client.sent().back();
  EXPECT_EQ(asked["method"], "client/registerCapability");
  EXPECT_EQ(asked["params"]["registrations"][0]["method"], "workspace/didChangeWatchedFiles");
}

TEST_F(Workspace, NoWatchIsAskedForOtherwise) {
  start();
  // The last message may be a reply, which has no method member, so the lookup falls back to an
  // empty string.
  EXPECT_NE(client.sent().back().value("method", ""), "client/registerCapability");
}

}  // namespace
}  // namespace rul_lsp::testing
