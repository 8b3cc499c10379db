// The JSON-RPC layer as a client sees it: ids come back as they were sent, what a client may
// send besides requests, the codes of refusals, and the text of what the server logs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lsp/lsp_client.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

// A server whose messages are kept as the text they were sent as.
class RawServer {
 public:
  RawServer() : server_([this](const std::string& body) { sent_.push_back(body); }) {
    handle(R"({"jsonrpc": "2.0", "id": 0, "method": "initialize", "params": {}})");
  }
  // The one message the body made the server send.
  std::string answer(const std::string& body) {
    const std::size_t before = sent_.size();
    handle(body);
    EXPECT_EQ(sent_.size(), before + 1) << body;
    return sent_.size() == before + 1 ? sent_.back() : "";
  }
  void handle(const std::string& body) { server_.handle(body); }
  const std::vector<std::string>& sent() const { return sent_; }

 private:
  std::vector<std::string> sent_;
  Server server_;
};

TEST(ProtocolIds, EveryIdComesBackAsItWasSent) {
  // as the request writes them
  for (const char* id : {"\"abc\"", "\"\"", "\"7\"", "-3", "9007199254740993", "18446744073709551615",
                         "18446744073709551616", "123456789012345678901234567890"}) {
    RawServer s;
    const std::string answer =
        s.answer(std::string(R"({"jsonrpc": "2.0", "method": "shutdown", "id": )") + id + "}");
    EXPECT_NE(answer.find(std::string("\"id\":") + id + ","), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"result\":null"), std::string::npos) << answer;
  }
}

}  // namespace
}  // namespace rul_lsp::testing
