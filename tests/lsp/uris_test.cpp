// URIs as clients write them: percent escapes in either case and where none was needed, and
// documents that lie outside the workspace folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

json hover_at(Client& c, const std::string& uri, std::size_t line, std::size_t character) {
  return c.request("textDocument/hover", {{"textDocument", {{"uri", uri}}},
                                          {"position", {{"line", line}, {"character", character}}}});
}

TEST(Uris, PercentEscapesInEitherCaseNameTheFile) {
  tarsel::testing::ScratchDir dir;
  // a folder named "sp ace é"
  const std::filesystem::path folder = dir.path() / "sp ace \xC3\xA9";
  std::filesystem::create_directory(folder);
  tarsel::testing::write_file(folder / "inc.rul", "variable x;\nif (x > 1) y = 1;\n");
  const std::string base = path_to_uri(dir.path().string());
  struct Case {
    const char* what;
    std::string folder_uri, document_uri;
  };
  for (const Case& c : {
           Case{"upper case", base + "/sp%20ace%20%C3%A9", base + "/sp%20ace%20%C3%A9/main.rul"},
           Case{"lower case", base + "/sp%20ace%20%c3%a9", base + "/sp%20ace%20%c3%a9/main.rul"},
           Case{"escapes of letters, one last", base + "/s%70%20ace%20%c3%A9", base + "/sp%20ace%20%C3%A9/%6Dain.ru%6C"},
       }) {
    Client client;
    client.request("initialize", {{"rootUri", c.folder_uri}, {"capabilities", json::object()}});
    client.notify("initialized");
    client.notify("textDocument/didOpen",
                  {{"textDocument", {{"uri", c.document_uri}, {"version", 1}, {"text", "include inc.rul\n"}}}});
    // the include file is found, and its problem published on its own URI
    const json d = client.diagnostics((folder / "inc.rul").string());
    ASSERT_TRUE(d.is_array()) << c.what;
    ASSERT_EQ(d.size(), 1u) << c.what << d;
    EXPECT_EQ(d[0]["message"], "Symbol \"y\" not previously defined") << c.what;
    // the document under its URI as the client wrote it, named as in the folder
    json on_document;
    for (const json& m : client.sent())
      if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == c.document_uri)
        on_document = m["params"]["diagnostics"];
    ASSERT_EQ(on_document.size(), 1u) << c.what;
    EXPECT_EQ(on_document[0]["relatedInformation"][0]["message"], "in inc.rul") << c.what;
  }
}

TEST(Uris, AnEscapeThatIsNoneStaysAsItIs) {
  tarsel::testing::ScratchDir dir;
  const std::string folder = dir.path().string();
  tarsel::testing::write_file(dir.path() / "100%zz.rul", "variable x;\n");
  Client client;
  client.initialize(folder);
  const std::string uri = path_to_uri(folder) + "/main%2";
  client.notify("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"version", 1},
                                                           {"text", "include 100%zz.rul\nif (x > 1) x = 2;\n"}}}});
  EXPECT_EQ(client.sent().back()["params"]["uri"], uri);
  EXPECT_EQ(client.sent().back()["params"]["diagnostics"], json::array());
  EXPECT_EQ(hover_at(client, uri, 1, 4)["result"]["contents"]["value"].get<std::string>(),
            "variable `x`, number 0\n\ndefined in 100%zz.rul, line 1");
}

TEST(Uris, ADocumentOutsideTheWorkspaceReadsIncludesFromItsOwnFolder) {
  tarsel::testing::ScratchDir dir;
  // the workspace w; the document in w2, whose name begins as the folder's does
  std::filesystem::create_directory(dir.path() / "w");
  std::filesystem::create_directory(dir.path() / "w2");
  tarsel::testing::write_file(dir.path() / "w" / "inc.rul", "variable y;\n");
  tarsel::testing::write_file(dir.path() / "w2" / "inc.rul", "variable x;\n");
  Client client;
  client.initialize((dir.path() / "w").string());
  const std::string main = (dir.path() / "w2" / "main.rul").string();
  client.open(main, "include inc.rul\nvariable z;\nif (x > 1) z = 2;\n");
  EXPECT_EQ(client.diagnostics(main), json::array());
  const std::string uri = path_to_uri(main);
  // named as rulc, run in the document's folder, names them
  EXPECT_EQ(hover_at(client, uri, 2, 4)["result"]["contents"]["value"], "variable `x`, number 0\n\ndefined in inc.rul, line 1");
  EXPECT_EQ(hover_at(client, uri, 2, 11)["result"]["contents"]["value"], "variable `z`, number 1\n\ndefined in main.rul, line 2");
}

}  // namespace
}  // namespace rul_lsp::testing
