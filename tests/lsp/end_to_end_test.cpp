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

}  // namespace
}  // namespace rul_lsp::testing
