// The life cycle and the JSON-RPC layer: whatever arrives, an answer or a log line, and the
// server goes on.
#include <gtest/gtest.h>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

// The error of the last message sent, or null if that message has none. Something must have been
// sent already, as back() needs a vector that is not empty. Indexing the null with "code" gives
// null again, so a missing error fails the comparison instead of throwing.
json error_of(const Client& c) {
  const json& last = c.sent().back();
  return last.contains("error") ? last["error"] : json(nullptr);
}

// The order matters: the hover and the open have to come before initialize, and the last line
// shows that a second initialize is refused too.
TEST(Protocol, RequestsBeforeInitializeAreRefusedAndNotificationsDropped) {
  Client c;
  EXPECT_EQ(c.request("textDocument/hover")["error"]["code"], -32002);
  c.open("/tmp/x.rul", "if (");
  EXPECT_EQ(c.diagnostics("/tmp/x.rul"), nullptr);
  EXPECT_TRUE(c.initialize("/tmp")["result"].contains("capabilities"));
  EXPECT_EQ(c.request("initialize")["error"]["code"], -32600);
}

// These bodies arrive before initialize and still get the codes for damage, not -32002, so the
// form of a message is checked before the server's state. Text that does not parse gives -32700;
// JSON that is no proper request gives -32600.
TEST(Protocol, DamagedMessagesAreAnsweredAndTheServerGoesOn) {
  Client c;
  struct Case {
    std::string body;
    int code;
  };
  // The last body is given with its length, since a string built from the literal alone would end
  // at the NUL and be empty.
  for (const Case& k : {Case{"{\"jsonrpc\": \"2.0\", \"id\": 1, \"method\"", -32700},
                        Case{"[1, 2]", -32600},
                        Case{"{\"jsonrpc\": \"2.0\", \"id\": 7}", -32600},
                        Case{"{\"jsonrpc\": \"2.0\", \"id\": [1], \"method\": \"initialize\"}", -32600},
                        Case{std::string("\0\xff", 2), -32700}}) {
    c.server().handle(k.body);
    EXPECT_EQ(error_of(c)["code"], k.code) << k.body;
  }
  c.initialize("/tmp");
  EXPECT_EQ(c.request("no/such/method")["error"]["code"], -32601);
  // An unknown request is answered with -32601, but an unknown notification is passed over without
  // even a log line.
  const std::size_t before = c.sent().size();
  c.notify("no/such/notification");
  EXPECT_EQ(c.sent().size(), before);
  // a notification with params of the wrong shape is logged
  c.notify("textDocument/didOpen", {{"textDocument", 5}});
  EXPECT_EQ(c.sent().back()["method"], "window/logMessage");
  c.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///not/open.rul"}}}, {"contentChanges", json::array()}});
  EXPECT_EQ(c.sent().back()["method"], "window/logMessage");
  EXPECT_EQ(c.request("shutdown")["result"], nullptr);
}

// The status is 1 for an exit without shutdown and 0 after one, and a request refused in between
// does not change it.
TEST(Protocol, ExitStatusSaysWhetherShutdownCameFirst) {
  Client a;
  a.initialize("/tmp");
  a.notify("exit");
  EXPECT_TRUE(a.server().exited());
  EXPECT_EQ(a.server().exit_status(), 1);

  Client b;
  b.initialize("/tmp");
  b.request("shutdown");
  EXPECT_EQ(b.request("textDocument/hover")["error"]["code"], -32600);
  b.notify("exit");
  EXPECT_EQ(b.server().exit_status(), 0);
}

TEST(Protocol, ClosingADocumentClearsItsDiagnostics) {
  tarsel::testing::ScratchDir dir;
  Client c;
  c.initialize(dir.path().string());
  // Only the included file is on disk; the main program exists as the text the client opened. The
  // error lies in inc.rul, so closing main.rul has to publish an empty list for both files.
  dir.write("inc.rul", "if (y > 1) y = 1;\n");
  c.open(dir.file("main.rul"), "include inc.rul\n");
  EXPECT_EQ(c.diagnostics(dir.file("inc.rul")).size(), 1u);
  c.notify("textDocument/didClose", {{"textDocument", {{"uri", path_to_uri(dir.file("main.rul"))}}}});
  EXPECT_EQ(c.diagnostics(dir.file("main.rul")), json::array());
  EXPECT_EQ(c.diagnostics(dir.file("inc.rul")), json::array());
}

}  // namespace
}  // namespace rul_lsp::testing
