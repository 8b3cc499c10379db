// $/cancelRequest: a request still waiting behind other messages is answered as cancelled.
#include <gtest/gtest.h>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

// Handles two hovers and two cancels in turn, all but the last call passing true, then reads the
// answers from where the sent messages stood before. The cancelled hover still gets its one
// answer, an error with the protocol's RequestCancelled code, and it comes ahead of the second
// hover's result.
TEST(CancelRequest, AQueuedRequestIsAnsweredCancelledAndAnAnsweredOneIsLeft) {
  tarsel::testing::ScratchDir dir;
  Client client;
  client.initialize(dir.path().string());
  const std::string main = dir.file("main.rul");
  client.open(main, "variable x;\n");
  const json hover = {{"textDocument", {{"uri", path_to_uri(main)}}}, {"position", {{"line", 0}, {"character", 9}}}};
  const auto message = [](json m) {
    m["jsonrpc"] = "2.0";
    return m.dump();
  };
  Server& server = client.server();
  const std::size_t before = client.sent().size();
  server.handle(message({{"id", 100}, {"method", "textDocument/hover"}, {"params", hover}}), true);
  server.handle(message({{"id", "second"}, {"method", "textDocument/hover"}, {"params", hover}}), true);
  server.handle(message({{"method", "$/cancelRequest"}, {"params", {{"id", 100}}}}), true);
  // No request here has the id 7, so this cancel must add no answer: two hovers, exactly two new
  // messages.
  server.handle(message({{"method", "$/cancelRequest"}, {"params", {{"id", 7}}}}), false);
  ASSERT_EQ(client.sent().size(), before + 2);
  const json& cancelled = client.sent()[before];
  EXPECT_EQ(cancelled["id"], 100);
  EXPECT_EQ(cancelled["error"]["code"], -32800);
  const json& answered = client.sent()[before + 1];
  EXPECT_EQ(answered["id"], "second");
  EXPECT_TRUE(answered["result"].is_object());
}

}  // namespace
}  // namespace rul_lsp::testing
