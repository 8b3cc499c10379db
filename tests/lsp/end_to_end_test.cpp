// The rul-lsp program over pipes: framed messages in, framed answers out, and the exit status.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"
#include "lsp/uri.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

using nlohmann::json;

std::string message(json m) {
  m["jsonrpc"] = "2.0";
  return frame(m.dump());
}

TEST(EndToEnd, SessionsOverPipes) {
  tarsel::testing::ScratchDir dir;
  const std::string start =
      message({{"id", 1}, {"method", "initialize"}, {"params", {{"rootUri", path_to_uri(dir.path().string())}}}}) +
      message({{"method", "initialized"}, {"params", json::object()}}) +
      message({{"method", "textDocument/didOpen"},
               {"params", {{"textDocument", {{"uri", path_to_uri(dir.file("a.rul"))}, {"version", 1},
                                              {"text", "if (x > 1) x = 2;\n"}}}}}});
  const std::string shutdown = message({{"id", 2}, {"method", "shutdown"}});
  const std::string exit = message({{"method", "exit"}});
  struct Case {
    std::string name;
    std::string input;
    int status;
  };
  for (const Case& c : {Case{"shutdown and exit", start + shutdown + exit, 0},
                        Case{"exit alone", start + exit, 1},
                        Case{"end of input", start, 1},
                        Case{"damaged frames first", "Content-Length: zz\r\n\r\n" + frame("{") + start + shutdown + exit, 0}}) {
    dir.write("in", c.input);
    const auto run = tarsel::testing::run_in(dir, "rul-lsp < in");
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    EXPECT_NE(run.out.find("\"message\":\"Symbol \\\"x\\\" not previously defined\""), std::string::npos)
        << c.name << "\n" << run.out;
    EXPECT_NE(run.out.find("Content-Length: "), std::string::npos);
  }
}

// The room for a large body is made once its length is known; where the length is more than
// the memory there is, the room grows as the bytes come, and a body that is whole JSON up to
// the next header still ends there.
TEST(EndToEnd, ALengthLargerThanTheMemoryThereIs) {
  tarsel::testing::ScratchDir dir;
  const std::string uri = path_to_uri(dir.file("a.rul"));
  dir.write("in", "Content-Length: 250000000\r\n\r\n" +
                      json({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}}).dump() +
                      message({{"id", 1}, {"method", "initialize"}, {"params", json::object()}}) +
                      message({{"id", 2}, {"method", "shutdown"}}) + message({{"method", "exit"}}));
  // 200 MB of address space: the program's own needs, and not the length's
  const auto run = tarsel::testing::run_in(dir, "ulimit -v 200000 && rul-lsp < in");
  if (run.err.find("Sanitizer") != std::string::npos) GTEST_SKIP() << "a sanitizer needs more address space";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Content-Length larger than the body"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"id\":2,\"jsonrpc\":\"2.0\",\"result\":null"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace rul_lsp::testing
