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

}  // namespace
}  // namespace rul_lsp::testing
