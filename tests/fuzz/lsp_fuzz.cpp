// libFuzzer target: the language server. The first byte picks what the rest is: a stream of
// framed messages read as standard input would be (bit 0 clear), or a document's text,
// opened and then changed by one character (bit 0 set), and analysed read a few bytes at a
// time (the other bits) to find what a read of the whole text finds. An initialize comes
// first either way, with the current folder as the workspace.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"
#include "lsp/json_parse.h"
#include "lsp/server.h"
#include "tests/lsp/analysis_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using nlohmann::json;
  rul_lsp::Server server([](const std::string& body) {
    // every message out is JSON
    if (json::parse(body, nullptr, false).is_discarded()) __builtin_trap();
  });
  server.handle(json{{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"},
                     {"params", {{"rootUri", "file:///nonexistent"}}}}.dump());
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    const std::string uri = "file:///nonexistent/fuzz.rul";
    server.handle(json{{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                       {"params", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", rest}}}}}}
                      .dump(-1, ' ', false, json::error_handler_t::replace));
    json change = {{"range", {{"start", {{"line", 0}, {"character", 1}}},
                              {"end", {{"line", 0}, {"character", 2}}}}},
                   {"text", "x"}};
    json params = {{"textDocument", {{"uri", uri}, {"version", 2}}},
                   {"contentChanges", json::array({change})}};
    server.handle(json{{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"}, {"params", params}}.dump());
    const auto text = std::make_shared<const std::string>(rest);
    const std::size_t chunk = 1 + (data[0] >> 1);
    using rul_lsp::testing::summary;
    if (summary(rul_lsp::Analysis("/nonexistent", "/nonexistent/fuzz.rul", text, {}, chunk)) !=
        summary(rul_lsp::Analysis("/nonexistent", "/nonexistent/fuzz.rul", text, {}, text->size() + 1)))
      __builtin_trap();
    return 0;
  }
  std::size_t at = 0;
  rul_lsp::MessageReader reader([&](char* buffer, std::size_t room) -> long long {
    // in pieces of a few bytes, as a pipe may give them
    const std::size_t n = std::min({room, rest.size() - at, std::size_t{1} + at % 7});
    std::memcpy(buffer, rest.data() + at, n);
    at += n;
    return static_cast<long long>(n);
  });
  std::string body, problem;
  while (!server.exited()) {
    const auto result = reader.next(body, problem);
    if (result == rul_lsp::MessageReader::Result::End) break;
    if (!problem.empty()) server.report_frame_problem(problem);
    if (result != rul_lsp::MessageReader::Result::Message) continue;
    // the server's parse gives the library's own value
    const json ours = rul_lsp::parse_json(body), theirs = json::parse(body, nullptr, false);
    if (ours.is_discarded() != theirs.is_discarded() || (!ours.is_discarded() && ours != theirs))
      __builtin_trap();
    server.handle(body);
  }
  return 0;
}
