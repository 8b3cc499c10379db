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
  // The callback appends every body the server sends to sent_. Initializing here means later
  // requests are not refused with -32002, and it leaves the answer to initialize in sent_, so
  // tests compare against a count taken beforehand rather than against zero.
  RawServer() : server_([this](const std::string& body) { sent_.push_back(body); }) {
    handle(R"({"jsonrpc": "2.0", "id": 0, "method": "initialize", "params": {}})");
  }
  // The one message the body made the server send.
  std::string answer(const std::string& body) {
    // Counting from here leaves out what earlier calls made the server send, beginning with the
    // answer to initialize.
    const std::size_t before = sent_.size();
    handle(body);
    EXPECT_EQ(sent_.size(), before + 1) << body;
    // A failed EXPECT does not stop the function, so a wrong count gives an empty string.
    // Returning back() regardless could pass off an older message as this answer, and the caller's
    // searches would then look at the wrong text.
    return sent_.size() == before + 1 ? sent_.back() : "";
  }
  void handle(const std::string& body) { server_.handle(body); }
  const std::vector<std::string>& sent() const { return sent_; }

 private:
  // Declared before server_ because the server's callback writes to it: members are built in this
  // order and destroyed in reverse, so the vector exists for as long as the server does.
  std::vector<std::string> sent_;
  Server server_;
};

// The comparison is on text because a parsed id could already have lost digits. 9007199254740993
// is 2^53 + 1, which a double cannot hold; 18446744073709551615 is the largest unsigned 64-bit
// number, and the two ids after it fit no 64-bit integer, so reading them as numbers would round
// them. The string "7" has to keep its quotes, and the empty string is an id like the others.
TEST(ProtocolIds, EveryIdComesBackAsItWasSent) {
  // as the request writes them
  for (const char* id : {"\"abc\"", "\"\"", "\"7\"", "-3", "9007199254740993", "18446744073709551615",
                         "18446744073709551616", "123456789012345678901234567890"}) {
    // A new server for each id, since one that has had its shutdown refuses further requests with
    // -32600.
    RawServer s;
    const std::string answer =
        s.answer(std::string(R"({"jsonrpc": "2.0", "method": "shutdown", "id": )") + id + "}");
    // The comma closes the match: without it, an answer with the id -30 would pass for -3. The
    // search therefore relies on compact JSON in which another member follows the id.
    EXPECT_NE(answer.find(std::string("\"id\":") + id + ","), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"result\":null"), std::string::npos) << answer;
  }
}

// The bodies have an id but no method, and what marks them as responses is their error or result
// member. With neither member, a body with only an id is a bad request and is answered with
// -32600.
TEST(ProtocolIds, ResponsesOfTheClientGetNoAnswer) {
  RawServer s;
  const std::size_t before = s.sent().size();
  for (const char* body : {
           R"({"jsonrpc": "2.0", "id": 1, "error": {"code": -32601, "message": "no such method"}})",
           R"({"jsonrpc": "2.0", "id": "r", "error": {"code": -32800, "message": "cancelled"}})",
           R"({"jsonrpc": "2.0", "id": 2, "result": null})",
       })
    s.handle(body);
  EXPECT_EQ(s.sent().size(), before);
  // and the server goes on
  EXPECT_NE(s.answer(R"({"jsonrpc": "2.0", "id": 3, "method": "shutdown"})").find("\"result\":null"),
            std::string::npos);
}

class ProtocolSession : public ::testing::Test {
 protected:
  void SetUp() override {
    client.initialize(dir.path().string());
    client.open(main(), "variable x;\nif (x > 1) x = 2;\n");
  }
  std::string main() const { return dir.file("main.rul"); }
  json document() const { return {{"uri", path_to_uri(main())}}; }
  // The log messages sent since the count before.
  std::vector<json> logs_since(std::size_t before) const {
    std::vector<json> out;
    // Answers to requests have no method member, so value() falls back to an empty string for them
    // instead of throwing.
    for (std::size_t i = before; i < client.sent().size(); ++i)
      if (client.sent()[i].value("method", "") == "window/logMessage") out.push_back(client.sent()[i]["params"]);
    return out;
  }

  tarsel::testing::ScratchDir dir;
  Client client;
};

TEST_F(ProtocolSession, ParamsOfTheWrongShapeAreInvalidParams) {
  const json at = {{"line", 1}, {"character", 4}};
  struct Case {
    const char* method;
    json params;
  };
  // Each case spoils one thing in params that are otherwise usable: a missing member, a member of
  // the wrong type, a document that is not open, or an array in place of the object. A failure
  // then points at the one check that let it through.
  for (const Case& c : {
           Case{"textDocument/hover", json::object()},
           Case{"textDocument/hover", {{"textDocument", document()}}},
           Case{"textDocument/hover", {{"textDocument", document()}, {"position", {{"line", "1"}, {"character", 4}}}}},
           Case{"textDocument/hover", {{"textDocument", {{"uri", 5}}}, {"position", at}}},
           Case{"textDocument/completion", {{"textDocument", document()}, {"position", {{"line", 1}}}}},
           Case{"textDocument/rename", {{"textDocument", document()}, {"position", at}, {"newName", 5}}},
           Case{"textDocument/inlayHint", {{"textDocument", document()}}},
           Case{"textDocument/definition", {{"textDocument", {{"uri", "file:///not/open.rul"}}}, {"position", at}}},
           Case{"textDocument/semanticTokens/full", json::array()},
       }) {
    const json r = client.request(c.method, c.params);
    EXPECT_EQ(r["error"]["code"], -32602) << c.method << " " << c.params << "\n" << r;
  }
}

// The requests carry params that would be good for a hover, so the -32600 comes from the server's
// state and not from the params.
TEST_F(ProtocolSession, AfterShutdownRequestsAreRefusedAndNotificationsDropped) {
  ASSERT_EQ(client.request("shutdown")["result"], nullptr);
  const json hover = {{"textDocument", document()}, {"position", {{"line", 1}, {"character", 4}}}};
  for (const char* method : {"textDocument/hover", "shutdown", "initialize"})
    EXPECT_EQ(client.request(method, hover)["error"]["code"], -32600) << method;
  // Either notification would publish diagnostics for the broken text if it were acted on, so an
  // unchanged count shows that both were dropped.
  const std::size_t before = client.sent().size();
  client.change(main(), json::array({{{"text", "if ("}}}));
  client.open(dir.file("other.rul"), "if (");
  EXPECT_EQ(client.sent().size(), before);
  // Unlike the change and the open above, exit is still obeyed after shutdown, and the status is 0
  // because shutdown came first.
  client.notify("exit");
  EXPECT_TRUE(client.server().exited());
  EXPECT_EQ(client.server().exit_status(), 0);
}

TEST(ProtocolFolders, IncludesAreReadInTheProgramsFolderWhateverTheFoldersSay) {
  // the workspace's own inc.rul lacks x; the one beside the document, in a folder below, has it
  tarsel::testing::ScratchDir dir;
  // The two inc.rul files differ in the name they declare, which tells which one was read: with
  // this one, x in the main program would be undefined and the diagnostics would not be empty.
  dir.write("inc.rul", "variable y;\n");
  std::filesystem::create_directory(dir.path() / "sub");
  tarsel::testing::write_file(dir.path() / "sub" / "inc.rul", "variable x;\n");
  const std::string main = (dir.path() / "sub" / "main.rul").string();
  const json root = path_to_uri(dir.path().string());
  const json sub = path_to_uri((dir.path() / "sub").string());
  struct Case {
    const char* what;
    json params;
  };
  for (const Case& c : {
           Case{"empty folders, a root", {{"workspaceFolders", json::array()}, {"rootUri", root}}},
           Case{"null folders, a root", {{"workspaceFolders", nullptr}, {"rootUri", root}}},
           Case{"a folder before the root", {{"workspaceFolders", {{{"uri", root}, {"name", "w"}}}}, {"rootUri", sub}}},
           Case{"empty folders and nothing else", {{"workspaceFolders", json::array()}}},
       }) {
    // Each case needs its own client, since a second initialize on the same server is refused.
    Client client;
    json params = c.params;
    params["capabilities"] = json::object();
    ASSERT_TRUE(client.request("initialize", params).contains("result")) << c.what;
    client.notify("initialized");
    client.open(main, "include inc.rul\nif (x > 1) x = 2;\n");
    // An empty array means that diagnostics were published and there were none; if nothing had
    // been published, the result would be null.
    EXPECT_EQ(client.diagnostics(main), json::array()) << c.what;
  }
}

TEST_F(ProtocolSession, AChangeWithoutAVersionIsTheNextVersion) {
  // The first round leaves the version out, the second sends it as null.
  for (json document_id : {document(), json{{"uri", path_to_uri(main())}, {"version", nullptr}}}) {
    const std::size_t before = client.sent().size();
    client.notify("textDocument/didChange",
                  {{"textDocument", document_id},
                   {"contentChanges", json::array({{{"range", range(1, 11, 12)}, {"text", "y"}}})}});
    ASSERT_EQ(client.sent().size(), before + 1) << document_id;
    const json& published = client.sent().back()["params"];
    // y, then z: both undefined
    EXPECT_EQ(published["diagnostics"].size(), 1u) << published;
    EXPECT_TRUE(published["version"].is_number_integer()) << published;
  }
  // open at 1, then two changes
  EXPECT_EQ(client.sent().back()["params"]["version"], 3);
  const json hover = client.request("textDocument/hover", {{"textDocument", document()},
                                                           {"position", {{"line", 1}, {"character", 11}}}});
  EXPECT_EQ(hover["result"], nullptr);  // "y" is no name the program defines
}

// A notification has no id to answer, so the log message is the client's only sign of the failure.
// The text is the method, a colon and the reason.
TEST_F(ProtocolSession, EachFailedNotificationIsLoggedAsAnErrorNamingItsMethodAndWhy) {
  const std::string uri = path_to_uri(main());
  const json at = {{"line", -1}, {"character", 0}};
  struct Case {
    const char* method;
    json params;
    std::string logged;
  };
  for (const Case& c : {
           Case{"textDocument/didChange",
                {{"textDocument", {{"uri", "file:///not/open.rul"}, {"version", 2}}}, {"contentChanges", json::array()}},
                "textDocument/didChange: the document is not open: file:///not/open.rul"},
           Case{"textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}}, {"contentChanges", 5}},
                "textDocument/didChange: contentChanges is not an array"},
           Case{"textDocument/didChange",
                {{"textDocument", {{"uri", uri}, {"version", 2}}}, {"contentChanges", json::array({{{"range", range(0, 0, 1)}}})}},
                "textDocument/didChange: a change without a text"},
           Case{"textDocument/didChange",
                {{"textDocument", {{"uri", uri}, {"version", 2}}},
                 {"contentChanges", json::array({{{"range", {{"start", at}, {"end", at}}}, {"text", ""}}})}},
                "textDocument/didChange: a position's line is negative: -1"},
           Case{"textDocument/didClose", {{"textDocument", {{"uri", 5}}}}, "textDocument/didClose: textDocument.uri is not a string"},
       }) {
    const std::size_t before = client.sent().size();
    client.notify(c.method, c.params);
    const std::vector<json> logs = logs_since(before);
    // An ASSERT, because the lines below index logs[0], which must not happen on an empty vector.
    ASSERT_EQ(logs.size(), 1u) << c.logged;
    // Type 1 is Error among the protocol's message types.
    EXPECT_EQ(logs[0]["type"], 1);
    EXPECT_EQ(logs[0]["message"], c.logged);
  }
  // none of them changed the document
  const json hover = client.request("textDocument/hover", {{"textDocument", document()},
                                                           {"position", {{"line", 1}, {"character", 4}}}});
  // rfind with position 0 matches only at the start, so this checks how the hover text begins. It
  // still finds x at character 4, as in the text SetUp opened.
  EXPECT_EQ(hover["result"]["contents"]["value"].get<std::string>().rfind("variable `x`", 0), 0u) << hover;
}

}  // namespace
}  // namespace rul_lsp::testing
