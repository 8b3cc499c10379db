// A client of the language server in the same process: it hands the server message bodies
// and keeps every message the server sends back.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/server.h"
#include "lsp/uri.h"

namespace rul_lsp::testing {

using nlohmann::json;

class Client {
 public:
  Client() : server_([this](const std::string& body) { sent_.push_back(json::parse(body)); }) {}

  Server& server() { return server_; }
  const std::vector<json>& sent() const { return sent_; }

  // Sends a request and returns the server's response to it.
  json request(const std::string& method, json params = json::object()) {
    const int id = ++last_id_;
    server_.handle(json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump());
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
      if (it->contains("id") && (*it)["id"] == id) return *it;
    return nullptr;
  }
  void notify(const std::string& method, json params = json::object()) {
    server_.handle(json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
  }
  json initialize(const std::string& folder, json capabilities = json::object()) {
    json r = request("initialize", {{"rootUri", path_to_uri(folder)}, {"capabilities", capabilities}});
    notify("initialized");
    return r;
  }
  void open(const std::string& path, const std::string& text) {
    notify("textDocument/didOpen",
           {{"textDocument", {{"uri", path_to_uri(path)}, {"languageId", "rul"}, {"version", 1}, {"text", text}}}});
  }
  void change(const std::string& path, json changes) {
    notify("textDocument/didChange",
           {{"textDocument", {{"uri", path_to_uri(path)}, {"version", ++version_}}}, {"contentChanges", changes}});
  }
  // The diagnostics last published for the file; null when none were.
  json diagnostics(const std::string& path) const {
    const std::string uri = path_to_uri(path);
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
      if ((*it).value("method", "") == "textDocument/publishDiagnostics" && (*it)["params"]["uri"] == uri)
        return (*it)["params"]["diagnostics"];
    return nullptr;
  }
  // The URIs diagnostics were ever published on, with their last ones.
  std::vector<std::pair<std::string, json>> all_diagnostics() const {
    std::vector<std::pair<std::string, json>> out;
    for (const json& m : sent_) {
      if (m.value("method", "") != "textDocument/publishDiagnostics") continue;
      const std::string uri = m["params"]["uri"];
      bool found = false;
      for (auto& [u, d] : out)
        if (u == uri) d = m["params"]["diagnostics"], found = true;
      if (!found) out.emplace_back(uri, m["params"]["diagnostics"]);
    }
    return out;
  }

 private:
  std::vector<json> sent_;
  Server server_;
  int last_id_ = 0;
  std::int64_t version_ = 1;
};

inline json range(std::size_t line, std::size_t begin, std::size_t end) {
  return {{"start", {{"line", line}, {"character", begin}}}, {"end", {{"line", line}, {"character", end}}}};
}

}  // namespace rul_lsp::testing
