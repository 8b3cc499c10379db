// libFuzzer target: one language server through a session of steps (documents opened,
// changed and closed, requests at places in them). After every step each message the server
// sent must be well formed, and the diagnostics last published for each open document must
// say what rulc says for that document's text at that point: the same messages in the same
// files, each on rulc's line or, where it is about a token before that line, on an earlier
// one.
//
// The input: a byte of set-up, then steps. Set-up bit 0 set: the client agrees on UTF-8 and
// texts are any bytes; clear: positions count UTF-16 units and the high bit of every text byte
// is cleared (ASCII, where both count alike). Each step is a byte of kind and a byte picking
// one of the documents a.rul, b.rul and c.rul, then by kind (modulo 4):
//   0  open the document, or replace its whole text when open: two bytes of length (low
//      first), the text
//   1  change a range: start line, start character, end line, end character, a byte of
//      length and the text
//   2  close the document
//   3  a request: a byte picking it, line, character (and for rename a byte picking the name)
// The workspace is the current folder; every open document's text is written there too, so
// that rulc, reading include files from the disk, reads what the server reads.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "compiler/diagnostics.h"
#include "compiler/driver.h"
#include "compiler/rulc.h"
#include "compiler/symbol_listing.h"
#include "lsp/server.h"
#include "lsp/uri.h"

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& why, const json& what) {
  std::fprintf(stderr, "lsp_session_fuzz: %s\n%s\n", why.c_str(),
               what.dump(1, ' ', false, json::error_handler_t::replace).c_str());
  std::abort();
}

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ == size_; }
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  std::string take(std::size_t n) {
    n = std::min(n, size_ - at_);
    std::string out(reinterpret_cast<const char*>(data_) + at_, n);
    at_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

struct Doc {
  std::string name, path, uri, text;
  bool open = false;
  std::int64_t version = 0;
};

bool is_position(const json& p) {
  return p.is_object() && p.size() == 2 && p.contains("line") && p["line"].is_number_unsigned() &&
         p.contains("character") && p["character"].is_number_unsigned();
}

bool is_range(const json& r) {
  if (!r.is_object() || !r.contains("start") || !r.contains("end") || !is_position(r["start"]) || !is_position(r["end"]))
    return false;
  const auto at = [](const json& p) { return std::pair(p["line"].get<std::uint64_t>(), p["character"].get<std::uint64_t>()); };
  return at(r["start"]) <= at(r["end"]);
}

bool is_location(const json& l) {
  return l.is_object() && l.contains("uri") && l["uri"].is_string() && l.contains("range") && is_range(l["range"]);
}

class Session {
 public:
  explicit Session(bool utf8)
      : utf8_(utf8), folder_(std::filesystem::current_path().string()),
        server_([this](const std::string& body) { received(body); }) {
    const char* const names[] = {"a.rul", "b.rul", "c.rul"};
    for (std::size_t i = 0; i < docs_.size(); ++i) {
      Doc& d = docs_[i];
      d.name = names[i];
      d.path = rul_lsp::path_in(folder_, d.name);
      d.uri = rul_lsp::path_to_uri(d.path);
      // no file is left from an earlier input
      std::filesystem::remove(d.path);
    }
    json capabilities = json::object();
    if (utf8) capabilities["general"] = {{"positionEncodings", {"utf-8"}}};
    const json r = request("initialize", {{"rootUri", rul_lsp::path_to_uri(folder_)}, {"capabilities", capabilities}});
    if (r["result"]["capabilities"]["positionEncoding"] != (utf8 ? "utf-8" : "utf-16")) fail("the encoding", r);
    notify("initialized", json::object());
  }

  void step(Bytes& in) {
    const int kind = in.next() % 4;
    Doc& d = docs_[in.next() % docs_.size()];
    switch (kind) {
      case 0: {
        const std::size_t length = in.next() | (std::size_t{in.next()} << 8);
        const std::string text = as_sent(in.take(length));
        if (d.open) {
          change(d, json::array({{{"text", text}}}));
          d.text = text;
        } else {
          d.open = true;
          d.text = text;
          d.version = 1;
          notify("textDocument/didOpen", {{"textDocument", {{"uri", d.uri}, {"languageId", "rul"}, {"version", 1}, {"text", text}}}});
        }
        break;
      }
      case 1: {
        std::array<std::size_t, 4> p;
        for (std::size_t& n : p) n = in.next();
        const std::string text = as_sent(in.take(in.next() % 32));
        if (!d.open) break;
        const std::size_t lines = lines_of(d.text).size();
        p[0] %= lines + 1, p[2] %= lines + 1, p[1] %= 40, p[3] %= 40;
        if (std::pair(p[2], p[3]) < std::pair(p[0], p[1])) std::swap(p[0], p[2]), std::swap(p[1], p[3]);
        const std::size_t begin = offset(d.text, p[0], p[1]), end = offset(d.text, p[2], p[3]);
        change(d, json::array({{{"range", {{"start", {{"line", p[0]}, {"character", p[1]}}}, {"end", {{"line", p[2]}, {"character", p[3]}}}}},
                                {"text", text}}}));
        d.text.replace(begin, end - begin, text);
        break;
      }
      case 2:
        if (d.open) {
          d.open = false;
          notify("textDocument/didClose", {{"textDocument", {{"uri", d.uri}}}});
        }
        break;
      default:
        ask(d, in);
        break;
    }
    // what rulc reads of the open documents
    for (const Doc& o : docs_)
      if (o.open) std::ofstream(o.path, std::ios::binary) << o.text;
    check_diagnostics();
  }

 private:
  static std::string utf8_only(const std::string& text) {
    return json::parse(json(text).dump(-1, ' ', false, json::error_handler_t::replace)).get<std::string>();
  }
  // A text as the server receives it: JSON carries no bytes that are not UTF-8.
  std::string as_sent(std::string text) const {
    if (!utf8_)
      for (char& ch : text) ch = static_cast<char>(ch & 0x7F);
    return utf8_only(text);
  }

  // The lines of a text as the server counts them: a carriage return before a line feed
  // belongs to the line end.
  static std::vector<std::pair<std::size_t, std::size_t>> lines_of(const std::string& text) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // start, length
    std::size_t start = 0;
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
      const std::size_t end = nl > start && text[nl - 1] == '\r' ? nl - 1 : nl;
      lines.emplace_back(start, end - start);
      start = nl + 1;
    }
    lines.emplace_back(start, text.size() - start);
    return lines;
  }

  // A position's byte offset: a column past a line's end is its end, a line past the last
  // the end of the text (in UTF-16 the text is ASCII, so both count bytes).
  static std::size_t offset(const std::string& text, std::size_t line, std::size_t character) {
    const auto lines = lines_of(text);
    if (line >= lines.size()) return text.size();
    return lines[line].first + std::min(character, lines[line].second);
  }

  void change(Doc& d, json changes) {
    notify("textDocument/didChange", {{"textDocument", {{"uri", d.uri}, {"version", ++d.version}}}, {"contentChanges", std::move(changes)}});
  }

  void ask(const Doc& d, Bytes& in) {
    static const char* const kMethods[] = {
        "textDocument/hover",          "textDocument/completion",    "textDocument/signatureHelp",
        "textDocument/definition",     "textDocument/references",    "textDocument/prepareRename",
        "textDocument/rename",         "textDocument/documentSymbol", "textDocument/semanticTokens/full",
        "textDocument/documentHighlight", "textDocument/inlayHint",
    };
    static const char* const kNames[] = {"n", "x", "level", "if", "2a", "a b"};
    const std::string method = kMethods[in.next() % std::size(kMethods)];
    const std::size_t line = in.next() % 64, character = in.next() % 64;
    json params = {{"textDocument", {{"uri", d.uri}}}, {"position", {{"line", line}, {"character", character}}}};
    if (method == "textDocument/rename") params["newName"] = kNames[in.next() % std::size(kNames)];
    if (method == "textDocument/references") params["context"] = {{"includeDeclaration", line % 2 == 0}};
    if (method == "textDocument/inlayHint")
      params["range"] = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", line}, {"character", 0}}}};
    const json r = request(method, params);
    if (!d.open) {
      if (!r.contains("error") || r["error"]["code"] != -32602) fail("a request on a closed document", r);
      return;
    }
    if (r.contains("error")) {
      // only rename refuses, with RequestFailed
      if ((method != "textDocument/rename" && method != "textDocument/prepareRename") || r["error"]["code"] != -32803)
        fail("an error for " + method, r);
      return;
    }
    check_result(method, r["result"]);
  }

  static void check_result(const std::string& method, const json& result) {
    const auto each = [&](const json& list, auto ok) {
      if (!list.is_array()) fail(method + ": no array", result);
      for (const json& item : list)
        if (!ok(item)) fail(method + ": an item of the wrong shape", item);
    };
    if (method == "textDocument/hover") {
      if (!result.is_null() && !(result["contents"]["kind"] == "markdown" && result["contents"]["value"].is_string() &&
                                 is_range(result["range"])))
        fail("hover", result);
    } else if (method == "textDocument/completion") {
      each(result["items"], [](const json& i) { return i["label"].is_string() && i["kind"].is_number_integer(); });
    } else if (method == "textDocument/signatureHelp") {
      if (result.is_null()) return;
      each(result["signatures"], [](const json& s) { return s["label"].is_string() && s["parameters"].is_array(); });
      if (result["activeSignature"].get<std::size_t>() >= result["signatures"].size()) fail("the active signature", result);
    } else if (method == "textDocument/definition") {
      if (!result.is_null() && !is_location(result)) fail("definition", result);
    } else if (method == "textDocument/references") {
      if (!result.is_null()) each(result, is_location);
    } else if (method == "textDocument/prepareRename") {
      if (!is_range(result["range"]) || !result["placeholder"].is_string()) fail("prepareRename", result);
    } else if (method == "textDocument/rename") {
      if (!result["changes"].is_object()) fail("rename", result);
      for (const auto& [uri, edits] : result["changes"].items())
        each(edits, [](const json& e) { return is_range(e["range"]) && e["newText"].is_string(); });
    } else if (method == "textDocument/documentSymbol") {
      each(result, [](const json& s) { return s["name"].is_string() && is_range(s["range"]) && is_range(s["selectionRange"]); });
    } else if (method == "textDocument/semanticTokens/full") {
      const json& data = result["data"];
      if (!data.is_array() || data.size() % 5 != 0) fail("semantic tokens", result);
      each(data, [](const json& n) { return n.is_number_unsigned(); });
    } else if (method == "textDocument/documentHighlight") {
      if (!result.is_null()) each(result, [](const json& h) { return is_range(h["range"]); });
    } else if (method == "textDocument/inlayHint") {
      each(result, [](const json& h) { return is_position(h["position"]) && h["label"].is_string(); });
    }
  }

  json request(const std::string& method, json params) {
    const int id = ++last_id_;
    answer_ = nullptr;
    server_.handle(json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}}.dump());
    if (answer_.is_null() || answer_["id"] != id) fail("no answer to " + method, answer_);
    return answer_;
  }
  void notify(const std::string& method, json params) {
    server_.handle(json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}.dump());
  }

  void received(const std::string& body) {
    const json m = json::parse(body, nullptr, false);
    if (m.is_discarded() || !m.is_object() || m["jsonrpc"] != "2.0") fail("a message that is not JSON-RPC", body);
    if (m.contains("id")) {
      const bool result = m.contains("result"), error = m.contains("error");
      if (result == error || m.size() != 3) fail("a response with both or neither of result and error", m);
      if (error && !(m["error"]["code"].is_number_integer() && m["error"]["message"].is_string()))
        fail("an error of the wrong shape", m);
      if (!answer_.is_null()) fail("two answers", m);
      answer_ = m;
      return;
    }
    const json& params = m["params"];
    if (m["method"] == "window/logMessage") {
      // the steps send nothing that fails
      fail("a log message", m);
    }
    if (m["method"] != "textDocument/publishDiagnostics") fail("an unknown notification", m);
    if (!params["uri"].is_string() || !params["diagnostics"].is_array()) fail("diagnostics of the wrong shape", m);
    for (const json& d : params["diagnostics"])
      if (!is_range(d["range"]) || !(d["severity"] == 1 || d["severity"] == 2) || !d["message"].is_string() ||
          d["source"] != "rulc" || !d["code"].is_number_integer())
        fail("a diagnostic of the wrong shape", d);
    published_[params["uri"]] = params;
  }

  // rulc's standard error for a document, line by line, and its status.
  std::vector<std::string> rulc_says(const Doc& d, int& status) const {
    std::string err;
    rulc::Compilation c{tarsel::TextSink(&err)};
    status = 0;
    try {
      rulc::compile_text(c, d.name, d.text);
      rulc::dump_symbols(c);
    } catch (const rulc::FatalError& e) {
      // as rulc prints it, control characters masked
      c.err.write(e.text);
      status = e.status;
    }
    std::vector<std::string> lines;
    std::istringstream read(err);
    // as far as JSON carries them: bytes that are no UTF-8 come replaced
    for (std::string l; std::getline(read, l);) lines.push_back(utf8_only(l));
    return lines;
  }

  std::string name_of(const std::string& uri) const {
    const auto path = rul_lsp::uri_to_path(uri);
    return path ? rul_lsp::name_in(folder_, *path) : uri;
  }

  // A diagnostic as rulc prints it, in the file and on the line given.
  static std::string printed(const std::string& name, std::size_t line, const json& d) {
    const std::string message = d["message"];
    const std::string at = name + "(" + std::to_string(line + 1) + "): ";
    if (d["severity"] == 2) return at + "WARNING: " + message;
    if (message.rfind("Can't open ", 0) == 0) return message;
    if (message.rfind("Includes nested too deeply", 0) == 0) return name + "(line " + std::to_string(line + 1) + "): " + message;
    return at + "FATAL: " + message;
  }

  // Printed lines as their messages, with the file but without the line, each with the line
  // it names (0 for none), in order.
  static std::vector<std::pair<std::string, long>> messages_of(const std::vector<std::string>& texts) {
    static const std::regex form(R"(^(.*?)\((line )?([0-9]+)\): (.*)$)");
    std::vector<std::pair<std::string, long>> out;
    for (const std::string& t : texts) {
      std::istringstream read(t);
      for (std::string l; std::getline(read, l);) {
        std::smatch m;
        if (std::regex_match(l, m, form)) out.emplace_back(m[1].str() + "(" + m[2].str() + "): " + m[4].str(), std::stol(m[3].str()));
        else out.emplace_back(l, 0);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // Whether the server says what rulc says. rulc names the line it had read up to, which
  // may be a token or a line past the one a message is about (a declaration's ';' on the
  // next line, running out of records within a rule); the server marks the token itself,
  // so its line is never later.
  static bool same_messages(const std::vector<std::pair<std::string, long>>& server,
                            const std::vector<std::pair<std::string, long>>& rulc) {
    if (server.size() != rulc.size()) return false;
    for (std::size_t i = 0; i < server.size(); ++i)
      if (server[i].first != rulc[i].first || server[i].second > rulc[i].second) return false;
    return true;
  }

  void check_diagnostics() const {
    for (const Doc& d : docs_) {
      if (!d.open) continue;
      // a text that names a device would have rulc read it; rulc names a file included by
      // its full path by that path, the server by its URI
      for (const std::string& skipped : {std::string("/dev"), std::string("/proc"), std::string("/sys"), folder_})
        for (const Doc& o : docs_)
          if (o.open && o.text.find(skipped) != std::string::npos) return;
      // a file another program may read is shown as that program sees it, not compiled alone
      bool read_elsewhere = false;
      for (const Doc& o : docs_)
        read_elsewhere = read_elsewhere || (&o != &d && o.text.find(d.name) != std::string::npos);
      if (read_elsewhere) continue;
      const auto it = published_.find(d.uri);
      if (it == published_.end()) fail("no diagnostics for " + d.name, d.text);
      const json& params = it->second;
      if (params["version"] != d.version) fail("diagnostics of another version of " + d.name, params);
      int status = 0;
      std::vector<std::string> rulc;
      for (std::string& l : rulc_says(d, status)) {
        // the unused names of include files have no copy in the document
        const bool unused_elsewhere = l.find("defined, but not used") != std::string::npos &&
                                      l.find("): WARNING: ") != std::string::npos && l.rfind(d.name + "(", 0) != 0;
        if (!unused_elsewhere) rulc.push_back(std::move(l));
      }
      std::vector<std::string> server;
      for (const json& diagnostic : params["diagnostics"]) {
        if (diagnostic["code"] != status) fail(d.name + ": the code is not rulc's status " + std::to_string(status), diagnostic);
        const json& related = diagnostic.contains("relatedInformation") ? diagnostic["relatedInformation"][0] : json();
        const bool copy = related.is_object() && related["location"]["uri"] != d.uri &&
                          related["message"].get<std::string>().rfind("in ", 0) == 0;
        if (copy)
          server.push_back(printed(name_of(related["location"]["uri"]),
                                   related["location"]["range"]["start"]["line"], diagnostic));
        else
          server.push_back(printed(d.name, diagnostic["range"]["start"]["line"], diagnostic));
      }
      if (!same_messages(messages_of(server), messages_of(rulc)))
        fail("the diagnostics of " + d.name + " are not rulc's", {{"text", d.text}, {"server", server}, {"rulc", rulc}});
    }
  }

  bool utf8_;
  std::string folder_;
  std::array<Doc, 3> docs_;
  rul_lsp::Server server_;
  json answer_;
  std::map<std::string, json> published_;
  int last_id_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Bytes in(data + 1, size - 1);
  Session session(data[0] & 1);
  for (int steps = 0; !in.empty() && steps < 200; ++steps) session.step(in);
  return 0;
}
