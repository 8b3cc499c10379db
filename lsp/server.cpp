// Message dispatch, the life cycle of the server, and document synchronisation.
#include "lsp/server.h"

#include <exception>
#include <set>

#include "common/config.h"
#include "lsp/diagnostics.h"
#include "lsp/features.h"
#include "lsp/json_parse.h"
#include "lsp/uri.h"

namespace rul_lsp {
namespace {

// Texts may hold bytes that are no UTF-8 (a source is bytes); they go out replaced.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

const json* member(const json& j, const char* name) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(name);
  return it == j.end() ? nullptr : &*it;
}

std::string uri_param(const json& params) {
  const json& uri = params.at("textDocument").at("uri");
  if (!uri.is_string()) throw RequestError{kInvalidParams, "textDocument.uri is not a string"};
  return uri.get<std::string>();
}

}  // namespace

Server::Server(std::function<void(const std::string&)> send) : send_(std::move(send)) {
  requests_["initialize"] = [this](const json& p) { return initialize(p); };
  requests_["shutdown"] = [this](const json&) {
    shut_down_ = true;
    return json(nullptr);
  };
  capabilities_["textDocumentSync"] = {{"openClose", true}, {"change", 2}};
  add_hover(*this);
  add_completion(*this);
  add_record_budget(*this);
  add_navigation(*this);
  add_document_symbols(*this);
  add_semantic_tokens(*this);
}

void Server::handle(std::string body, bool more_waiting) {
  dispatch(std::move(body));
  if (!more_waiting) flush();
}

void Server::flush() {
  const std::set<std::string> changed = std::move(changed_);
  changed_.clear();
  for (const std::string& uri : changed)
    if (Document* d = documents_.find(uri)) analyse_and_publish(*d);
}

void Server::dispatch(std::string body) {
  json message = parse_json(body);
  std::string().swap(body);
  if (message.is_discarded()) {
    respond_error(nullptr, kParseError, "the message is no JSON");
    return;
  }
  const json* method = member(message, "method");
  const json* id = member(message, "id");
  if (id && !(id->is_number_integer() || id->is_string())) {
    respond_error(nullptr, kInvalidRequest, "the id is neither a number nor a string");
    return;
  }
  if (!method || !method->is_string()) {
    // a response to a request of ours: nothing waits for one
    if (id && (member(message, "result") || member(message, "error"))) return;
    respond_error(id ? *id : json(nullptr), kInvalidRequest, "a message without a method");
    return;
  }
  auto params = message.find("params");
  json none = json::object();
  if (id) request(*id, method->get<std::string>(), params != message.end() ? *params : none);
  else notification(method->get<std::string>(), params != message.end() ? *params : none);
}

void Server::damaged(const std::string& problem) { log(1, "rul-lsp: " + problem); }

void Server::request(const json& id, const std::string& method, const json& params) {
  if (!initialized_ && method != "initialize") {
    respond_error(id, kServerNotInitialized, "initialize comes first");
    return;
  }
  if (initialized_ && method == "initialize") {
    respond_error(id, kInvalidRequest, "the server is initialized already");
    return;
  }
  if (shut_down_) {
    respond_error(id, kInvalidRequest, "the server is shut down");
    return;
  }
  auto it = requests_.find(method);
  if (it == requests_.end()) {
    respond_error(id, kMethodNotFound, "unknown method " + method);
    return;
  }
  try {
    respond(id, it->second(params));
  } catch (const RequestError& e) {
    respond_error(id, e.code, e.message);
  } catch (const json::exception& e) {
    respond_error(id, kInvalidParams, std::string("invalid params: ") + e.what());
  } catch (const std::exception& e) {
    respond_error(id, kInternalError, e.what());
  }
}

void Server::notification(const std::string& method, json& params) {
  if (method == "exit") {
    exited_ = true;
    return;
  }
  if (!initialized_ || shut_down_) return;
  try {
    if (method == "textDocument/didOpen") did_open(params);
    else if (method == "textDocument/didChange") did_change(params);
    else if (method == "textDocument/didClose") did_close(params);
    else if (method == "workspace/didChangeWatchedFiles") files_changed(params);
    // initialized, $/cancelRequest, didSave and the like need nothing
  } catch (const RequestError& e) {
    log(1, method + ": " + e.message);
  } catch (const std::exception& e) {
    log(1, method + ": " + e.what());
  }
}

void Server::respond(const json& id, json result) {
  send_(dump({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}));
}

void Server::respond_error(const json& id, int code, const std::string& message) {
  send_(dump({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}}));
}

void Server::notify(const std::string& method, json params) {
  send_(dump({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}));
}

void Server::log(int type, const std::string& message) {
  notify("window/logMessage", {{"type", type}, {"message", message}});
}

json Server::initialize(const json& params) {
  const json* capabilities = member(params, "capabilities");
  if (const json* general = capabilities ? member(*capabilities, "general") : nullptr)
    if (const json* encodings = member(*general, "positionEncodings"); encodings && encodings->is_array())
      for (const json& e : *encodings)
        if (e == "utf-8") encoding_ = Encoding::Utf8;
  std::optional<std::string> folder;
  if (const json* folders = member(params, "workspaceFolders"); folders && folders->is_array() && !folders->empty())
    folder = uri_to_path(folders->at(0).at("uri").get<std::string>());
  else if (const json* root = member(params, "rootUri"); root && root->is_string())
    folder = uri_to_path(root->get<std::string>());
  else if (const json* path = member(params, "rootPath"); path && path->is_string())
    folder = path->get<std::string>();
  if (folder) folder_ = *folder;
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  initialized_ = true;
  json offered = capabilities_;
  offered["positionEncoding"] = encoding_ == Encoding::Utf8 ? "utf-8" : "utf-16";
  return {
      {"capabilities", offered},
      {"serverInfo", {{"name", "rul-lsp"}, {"version", std::string(tarsel::program_version)}}},
  };
}

std::string Server::folder_for(const std::string& path) const {
  return folder_.empty() ? folder_of(path) : folder_;
}

std::shared_ptr<Analysis> Server::analysis_of(Document& d) {
  if (!d.analysis) {
    const DocumentStore& store = documents_;
    OpenText open_text = [&store](const std::string& path) -> std::shared_ptr<const std::string> {
      const Document* open = store.find_path(path);
      return open ? open->text : nullptr;
    };
    d.analysis = std::make_shared<Analysis>(folder_for(d.path), d.path, d.text, open_text);
  }
  return d.analysis;
}

std::string Server::uri_of(const Document& d, const Analysis& a, int file) const {
  if (file == 0) return d.uri;
  return path_to_uri(a.files()[static_cast<std::size_t>(file)].path);
}

json Server::range_of(const Analysis& a, const Span& s) const {
  const SourceFile& f = a.files()[static_cast<std::size_t>(s.file)];
  std::size_t begin = 0, end = 0;
  if (f.text) {
    if (s.column) {
      begin = f.lines.column(s.line, *s.column, encoding_);
      end = f.lines.column(s.line, *s.column + s.length, encoding_);
    } else {
      end = f.lines.column(s.line, f.lines.line(s.line).size(), encoding_);
    }
  }
  return {{"start", {{"line", s.line}, {"character", begin}}},
          {"end", {{"line", s.line}, {"character", end}}}};
}

void Server::did_open(json& params) {
  json& item = params.at("textDocument");
  const std::string uri = item.at("uri").get<std::string>();
  // a document not yet saved (untitled:) goes by its URI, its includes read from the
  // workspace folder
  const std::string path = uri_to_path(uri).value_or(uri);
  json& text = item.at("text");
  Document& d = documents_.open(uri, path, text.is_string() ? std::move(text.get_ref<std::string&>()) : text.get<std::string>(),
                                item.contains("version") ? item["version"].get<std::int64_t>() : 0);
  analyse_and_publish(d);
}

void Server::did_change(json& params) {
  const std::string uri = uri_param(params);
  const json* version = member(params.at("textDocument"), "version");
  Document* d = documents_.find(uri);
  if (!d) throw RequestError{kInvalidParams, "the document is not open: " + uri};
  try {
    documents_.change(uri, params.at("contentChanges"),
                      version && version->is_number_integer() ? version->get<std::int64_t>() : d->version + 1,
                      encoding_);
  } catch (const std::invalid_argument& e) {
    throw RequestError{kInvalidParams, e.what()};
  }
  changed_.insert(uri);
}

void Server::did_close(const json& params) {
  const std::string uri = uri_param(params);
  Document* d = documents_.find(uri);
  if (!d) return;
  const std::string path = d->path;
  changed_.erase(uri);
  // its diagnostics go with it
  for (const std::string& published : d->published)
    notify("textDocument/publishDiagnostics", {{"uri", published}, {"diagnostics", json::array()}});
  documents_.close(uri);
  for (auto& [other_uri, other] : documents_.all())
    if (other.analysis && other.analysis->reads(path)) {
      other.analysis.reset();
      analyse_and_publish(other);
    }
}

// An include file changed on disk: the documents that read it are analysed again.
void Server::files_changed(const json& params) {
  for (const json& change : params.at("changes")) {
    const auto path = uri_to_path(change.at("uri").get<std::string>());
    if (!path) continue;
    for (auto& [uri, d] : documents_.all())
      if (d.path != *path && d.analysis && d.analysis->reads(*path)) {
        d.analysis.reset();
        changed_.insert(uri);
      }
  }
}

void Server::analyse_and_publish(Document& d) {
  // a request since the change may have made the analysis already
  analysis_of(d);
  publish(d);
  // the documents that include this one read its unsaved text
  for (auto& [uri, other] : documents_.all()) {
    if (&other == &d || !other.analysis || !other.analysis->reads(d.path)) continue;
    other.analysis.reset();
    analysis_of(other);
    publish(other);
  }
}

void Server::publish(Document& d) {
  std::map<std::string, json> by_uri = diagnostics_by_uri(*this, d, *d.analysis);
  std::vector<std::string> published;
  for (auto& [uri, diagnostics] : by_uri) {
    // an open include file has diagnostics of its own
    if (uri != d.uri) {
      const auto path = uri_to_path(uri);
      if (path && documents_.find_path(*path)) continue;
    }
    json params = {{"uri", uri}, {"diagnostics", std::move(diagnostics)}};
    if (uri == d.uri) params["version"] = d.version;
    notify("textDocument/publishDiagnostics", std::move(params));
    published.push_back(uri);
  }
  for (const std::string& old : d.published)
    if (!by_uri.count(old))
      notify("textDocument/publishDiagnostics", {{"uri", old}, {"diagnostics", json::array()}});
  d.published = std::move(published);
}

}  // namespace rul_lsp
