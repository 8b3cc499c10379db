// Message dispatch, the life cycle of the server, and document synchronisation.
#include "lsp/server.h"

#include <algorithm>
#include <exception>
#include <set>
#include <string>
#include <utility>

#include "common/config.h"
#include "lsp/diagnostics.h"
#include "lsp/json_parse.h"
#include "lsp/uri.h"

namespace rul_lsp {

using proto::ErrorCode;
using proto::MessageType;
using proto::RequestError;

// workspace_ is built from the member read_file_, not from the parameter, which has been moved
// from by then. Members are initialized in the order of their declaration, so read_file_ must stay
// declared before workspace_.
Server::Server(std::function<void(const std::string&)> send, ReadFile read_file)
    : send_(std::move(send)), read_file_(std::move(read_file)), requests_([this](const std::string& uri) { return open(uri); }),
      workspace_(read_file_) {
  requests_.add("initialize", [this](const json& p) { return json(initialize(p)); });
  // Being an ordinary handler, this passes the checks in request(): a shutdown before initialize
  // is refused, and so is a second one.
  requests_.add("shutdown", [this](const json&) {
    shut_down_ = true;
    return json(nullptr);
  });
  // a change comes as the ranges it replaces
  requests_.capabilities.change = proto::TextDocumentSyncKind::Incremental;
  add_hover(requests_);
  add_completion(requests_);
  add_record_budget(requests_);
  add_navigation(requests_);
  add_document_symbols(requests_);
  add_semantic_tokens(requests_);
  add_code_actions(requests_);
  add_document_links(requests_);
  add_document_highlight(requests_);
  add_folding_ranges(requests_);
  add_workspace_symbols(requests_, [this] { return declared_in_workspace(); });
  // OpenDocument gets a pointer to this function, so a feature can ask for the programs that read
  // a file without knowing the server.
  programs_ = [this](const std::string& path) { return programs_reading(path); };
}

// While more messages wait, requests gather in queued_ and edited documents in changed_. The last
// message of a burst answers the requests first and then publishes, so ten quick edits cost one
// round of diagnostics.
void Server::handle(std::string body, bool more_waiting) {
  dispatch(std::move(body), more_waiting);
  if (!more_waiting) {
    answer_queued();
    flush();
  }
}

// respond() and respond_error() take the id's raw text from raw_id_, so it has to be switched for
// each queued request and put back for the message being dispatched.
void Server::answer_queued() {
  // each is answered with its own id as sent, then the message at hand gets back its own
  const std::string at_hand = raw_id_;
  while (!queued_.empty()) {
    // The request leaves the queue before it runs, so the queue holds only those not yet begun.
    QueuedRequest q = std::move(queued_.front());
    queued_.pop_front();
    raw_id_ = q.raw_id;
    request(q.id, q.method, q.params);
  }
  raw_id_ = at_hand;
}

// Only a request still in the queue can be cancelled. One already answered is not found, and the
// notification then does nothing.
void Server::cancel(const json& params) {
  const json* id = params.is_object() && params.contains("id") ? &params["id"] : nullptr;
  if (!id) return;
  for (auto it = queued_.begin(); it != queued_.end(); ++it)
    if (it->id == *id) {
      const std::string at_hand = std::exchange(raw_id_, it->raw_id);
      respond_error(it->id, ErrorCode::RequestCancelled, "the request was cancelled");
      raw_id_ = at_hand;
      // Erasing ends the use of the iterator, so the loop must return here.
      queued_.erase(it);
      return;
    }
}

// Two passes: the workspace first learns the new text of all changed documents, and only then is
// one analysed. Publishing asks the workspace which program reads a file, and would get an old
// answer about a document later in the set.
void Server::flush() {
  const std::set<std::string> changed = std::move(changed_);
  // A moved-from set has no promised content, so it is emptied explicitly before new changes
  // gather.
  changed_.clear();
  for (const std::string& uri : changed)
    if (Document* d = documents_.find(uri)) {
      workspace_.refresh(d->path, open_text());
      forget_declared(d->path);
    }
  for (const std::string& uri : changed)
    if (Document* d = documents_.find(uri)) analyse_and_publish(*d);
}

void Server::dispatch(std::string body, bool more_waiting) {
  json message = parse_json(body);
  // The id as written is taken from the body, so this must come before the body is given up.
  raw_id_ = proto::raw_number_id(message, body);
  // Swapping with an empty string releases the buffer, which clear() would keep, so the raw text
  // of a large document is not held while its message is handled.
  std::string().swap(body);
  if (message.is_discarded()) {
    respond_error(nullptr, ErrorCode::ParseError, "the message is no JSON");
    return;
  }
  proto::Incoming in = proto::read_incoming(message);
  switch (in.kind) {
    case proto::Incoming::Kind::Request:
      // a request waits while more messages do: one of them may cancel it
      if (more_waiting) {
        // The raw id is stored with the request because the next message overwrites raw_id_.
        queued_.push_back({std::move(in.id), std::move(in.method), std::move(in.params), raw_id_});
        break;
      }
      answer_queued();
      request(in.id, in.method, in.params);
      break;
    case proto::Incoming::Kind::Notification:
      // This has to come before answer_queued(), which would answer the very request to be
      // cancelled.
      if (in.method == "$/cancelRequest") {
        cancel(in.params);
        break;
      }
      // Requests that came before a change are answered on the text they were asked about: for a
      // hover followed by didChange, the hover is answered first.
      answer_queued();
      notification(in.method, in.params);
      break;
    case proto::Incoming::Kind::Response: break;  // nothing waits for one
    case proto::Incoming::Kind::Invalid: respond_error(in.id, ErrorCode::InvalidRequest, in.problem); break;
  }
}

void Server::report_frame_problem(const std::string& problem) { log(MessageType::Error, "rul-lsp: " + problem); }

// The checks depend on their order: before initialize only that method passes, and afterwards it
// is refused, even once the server is shut down. Exceptions from a handler become error responses
// here, so handlers may simply throw.
void Server::request(const json& id, const std::string& method, const json& params) {
  if (!initialized_ && method != "initialize") {
    respond_error(id, ErrorCode::ServerNotInitialized, "initialize comes first");
    return;
  }
  if (initialized_ && method == "initialize") {
    respond_error(id, ErrorCode::InvalidRequest, "the server is initialized already");
    return;
  }
  if (shut_down_) {
    respond_error(id, ErrorCode::InvalidRequest, "the server is shut down");
    return;
  }
  const Requests::Handler* handler = requests_.find(method);
  if (!handler) {
    respond_error(id, ErrorCode::MethodNotFound, "unknown method " + method);
    return;
  }
  try {
    // The handler runs to its end before anything is sent, so one that throws leaves only the
    // error response.
    respond(id, (*handler)(params));
  } catch (const RequestError& e) {
    respond_error(id, e.code, e.message);
  } catch (const proto::InvalidParams& e) {
    respond_error(id, ErrorCode::InvalidParams, e.what());
  } catch (const json::exception& e) {
    // json::exception derives from std::exception, so this clause must stand before the general
    // one, or malformed parameters would be reported as an internal error.
    respond_error(id, ErrorCode::InvalidParams, std::string("invalid params: ") + e.what());
  } catch (const std::exception& e) {
    respond_error(id, ErrorCode::InternalError, e.what());
  }
}

// A notification has no response, so failures go to the client's log instead. Only exit is obeyed
// in any state; the others are dropped before initialize and after shutdown.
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
    else if (method == "textDocument/didSave") did_save(params);
    else if (method == "workspace/didChangeWatchedFiles") files_changed(params);
    else if (method == "initialized") initialized();
    // the like of $/setTrace need nothing
  } catch (const RequestError& e) {
    log(MessageType::Error, method + ": " + e.message);
  } catch (const std::exception& e) {
    log(MessageType::Error, method + ": " + e.what());
  }
}

void Server::respond(const json& id, json result) { send_(proto::response_body(id, std::move(result), raw_id_)); }

void Server::respond_error(const json& id, ErrorCode code, const std::string& message) {
  send_(proto::error_body(id, code, message, raw_id_));
}

void Server::log(MessageType type, const std::string& message) {
  notify("window/logMessage", proto::LogMessageParams{type, message});
}

proto::InitializeResult Server::initialize(const json& params) {
  const auto p = params.get<proto::InitializeParams>();
  // The converter is replaced before anything is converted, since the rest of the session must use
  // the agreed encoding.
  convert_ = Converter::agreed(p.positionEncodings);
  std::vector<std::optional<std::string>> folders;
  for (const std::string& uri : p.workspaceFolders) folders.push_back(convert_.path(uri));
  // rootUri counts only if there are no workspace folders, and rootPath only if there is no
  // rootUri either.
  if (folders.empty() && p.rootUri) folders.push_back(convert_.path(*p.rootUri));
  else if (folders.empty() && p.rootPath) folders.push_back(*p.rootPath);
  // A folder whose URI gives no path is left out. Trailing slashes go, but a lone one stays:
  // "/a/b//" becomes "/a/b" and "/" remains "/".
  for (std::optional<std::string>& folder : folders) {
    if (!folder) continue;
    while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
    folders_.push_back(std::move(*folder));
  }
  watch_files_ = p.watchedFilesRegistration;
  workspace_.set_folders(folders_);
  // Set only after the parameters have been read: if reading them throws, the server stays
  // uninitialized and accepts another initialize.
  initialized_ = true;
  proto::InitializeResult result{requests_.capabilities, "rul-lsp", std::string(tarsel::program_version)};
  result.capabilities.positionEncoding = convert_.encoding_name();
  return result;
}

// The scan waits for this notification, so the answer to initialize does not have to wait for the
// scan. The client's response to the registration is ignored by dispatch().
void Server::initialized() {
  workspace_.scan(open_text());
  if (watch_files_)
    send_(proto::request_body("rul-lsp/watch", "client/registerCapability", proto::RegisterWatchedFiles{"rul-lsp/watch"}));
}

// Includes of a document without a file path are looked up from the first workspace folder; if
// there is none, folder_of() is applied to its path, which is then the URI.
std::string Server::folder_for(const Document& d) const {
  const bool saved = convert_.path(d.uri).has_value();
  return saved || folders_.empty() ? folder_of(d.path) : folders_.front();
}

// The function looks in documents_ at each call, so it gives the text of that moment, and null for
// a file that is not open. It refers to the server's own store and must not outlive the server.
OpenText Server::open_text() const {
  return [&store = documents_](const std::string& path) -> std::shared_ptr<const std::string> {
    const Document* open = store.find_path(path);
    return open ? open->text : nullptr;
  };
}

// Made on demand and kept. Resetting d.analysis is how the code below marks it out of date; the
// shared pointer lets a caller go on using the one it holds.
std::shared_ptr<Analysis> Server::analysis_of(Document& d) {
  if (!d.analysis)
    d.analysis = std::make_shared<Analysis>(folder_for(d), d.path, d.text, open_text(), rulc::kSourceChunk, read_file_);
  return d.analysis;
}

// Open documents are read through their current analyses. Closed programs are analysed once and
// their names kept in declared_ until forget_declared() drops them.
std::vector<proto::SymbolInformation> Server::declared_in_workspace() {
  std::vector<proto::SymbolInformation> out;
  std::set<std::string> open_paths;
  for (auto& [uri, d] : documents_.all()) {
    open_paths.insert(d.path);
    for (proto::SymbolInformation& s : declared_names(*analysis_of(d), convert_)) out.push_back(std::move(s));
  }
  const OpenText text = open_text();
  for (const std::string& program : workspace_.programs()) {
    if (open_paths.count(program)) continue;
    auto it = declared_.find(program);
    if (it == declared_.end()) {
      std::vector<proto::SymbolInformation> names;
      // An unreadable program is stored with an empty list, so it is not tried again at each
      // query.
      if (auto source = text_of(program, text, read_file_))
        names = declared_names(
            Analysis(folder_of(program), program, std::move(source), text, rulc::kSourceChunk, read_file_), convert_);
      it = declared_.emplace(program, std::move(names)).first;
    }
    // Copied, not moved, because the list in declared_ serves later queries too.
    out.insert(out.end(), it->second.begin(), it->second.end());
  }
  return out;
}

// An open program shares its kept analysis, while a closed one is analysed afresh at each call. A
// closed program whose text cannot be had is left out.
std::vector<std::shared_ptr<Analysis>> Server::programs_reading(const std::string& path) {
  std::vector<std::shared_ptr<Analysis>> out;
  const OpenText text = open_text();
  for (const std::string& program : workspace_.programs_reading(path)) {
    if (Document* open = documents_.find_path(program)) {
      out.push_back(analysis_of(*open));
    } else if (auto source = text_of(program, text, read_file_)) {
      out.push_back(std::make_shared<Analysis>(folder_of(program), program, std::move(source), text,
                                               rulc::kSourceChunk, read_file_));
    }
  }
  return out;
}

OpenDocument Server::open(const std::string& uri) {
  Document* d = documents_.find(uri);
  // request() turns this into an error response with the same code.
  if (!d) throw RequestError{ErrorCode::InvalidParams, "the document is not open"};
  std::shared_ptr<Analysis> a = analysis_of(*d);
  return OpenDocument{*d, a, *a, convert_, &programs_};
}

void Server::did_open(json& params) {
  proto::TextDocumentItem item;
  proto::take(params, item);
  // a document not yet saved (untitled:) goes by its URI, its includes read from the first
  // workspace folder
  const std::string path = convert_.path(item.uri).value_or(item.uri);
  Document& d = documents_.open(item.uri, path, std::move(item.text), item.version);
  // The workspace must know the new text before publishing, which asks it whether a program reads
  // this file.
  workspace_.refresh(path, open_text());
  forget_declared(path);
  analyse_and_publish(d);
}

void Server::did_change(json& params) {
  const auto id = params.at("textDocument").get<proto::VersionedTextDocumentIdentifier>();
  Document* d = documents_.find(id.uri);
  if (!d) throw RequestError{ErrorCode::InvalidParams, "the document is not open: " + id.uri};
  std::vector<proto::TextDocumentContentChangeEvent> changes;
  proto::take(params.at("contentChanges"), changes);
  // The edit is applied at once, so that the next one finds the text it refers to. Without a
  // version the last one is counted up: 7 becomes 8.
  documents_.change(id.uri, std::move(changes), id.version.value_or(d->version + 1), convert_);
  // Analysis and diagnostics wait for flush(), or for a request that needs the analysis sooner.
  changed_.insert(id.uri);
}

void Server::did_close(const json& params) {
  const std::string uri = params.at("textDocument").get<proto::VersionedTextDocumentIdentifier>().uri;
  Document* d = documents_.find(uri);
  if (!d) return;
  // The path and the published URIs are taken out first, because d must not be used after the
  // document is closed.
  const std::string path = d->path;
  changed_.erase(uri);
  const std::vector<std::string> published = std::move(d->published);
  documents_.close(uri);
  // its diagnostics go with it, but an open include file is shown in another program
  std::set<std::string> cleared;
  for (const std::string& u : published) {
    const auto p = convert_.path(u);
    // The closed document's own URI is always cleared; another URI is left alone while a document
    // with its path is open.
    if (u != uri && p && documents_.find_path(*p)) continue;
    notify("textDocument/publishDiagnostics", proto::PublishDiagnosticsParams{u, {}, std::nullopt});
    if (p) cleared.insert(*p);
  }
  // After the close, open_text() no longer finds this document, so the unsaved text drops out of
  // the workspace's view.
  workspace_.refresh(path, open_text());
  forget_declared(path);
  for (auto& [other_uri, other] : documents_.all()) {
    // This analysis was made from the closed document's text, so it is made anew.
    if (other.analysis && other.analysis->reads(path)) {
      other.analysis.reset();
      analyse_and_publish(other);
      continue;
    }
    bool reads_cleared = false;
    for (const std::string& c : cleared) reads_cleared = reads_cleared || (other.analysis && other.analysis->reads(c));
    // These analyses still hold, and only the diagnostics are sent again: some were just cleared,
    // or the program a file is shown in may be another now.
    if (reads_cleared || other.shown_in == path || context_of(other.path)) publish(other);
  }
}

void Server::files_changed(const json& params) {
  for (const std::string& changed : params.get<proto::DidChangeWatchedFilesParams>().uris)
    if (const auto path = convert_.path(changed)) file_changed(*path);
}

void Server::did_save(const json& params) {
  const std::string uri = params.at("textDocument").get<proto::VersionedTextDocumentIdentifier>().uri;
  if (const auto path = convert_.path(uri)) file_changed(*path);
}

// A program's names may come from the files it reads, so those programs are forgotten too. Callers
// refresh the workspace first, so that programs_reading() knows the new includes.
void Server::forget_declared(const std::string& path) {
  declared_.erase(path);
  for (const std::string& program : workspace_.programs_reading(path)) declared_.erase(program);
}

// Documents are only marked here and analysed in flush(), so a save and a watcher's notice of the
// same file in one burst cost one analysis.
void Server::file_changed(const std::string& path) {
  workspace_.refresh(path, open_text());
  forget_declared(path);
  for (auto& [uri, d] : documents_.all()) {
    // An open document's text comes from the client, not from the disk, so a change of its own
    // file does not touch its analysis.
    if (d.path == path || !d.analysis) continue;
    // a program that stopped at a file it could not read may read one now
    if (d.analysis->reads(path) || d.analysis->status() != 0) {
      d.analysis.reset();
      changed_.insert(uri);
    }
  }
}

void Server::analyse_and_publish(Document& d) {
  // a request since the change may have made the analysis already
  analysis_of(d);
  // publish() may use d.analysis as it stands and does not make it, hence the call before it.
  publish(d);
  // the documents that include this one read its unsaved text
  for (auto& [uri, other] : documents_.all()) {
    // If main includes part and part is edited, main is analysed and published again here.
    // Documents without an analysis hold nothing out of date.
    if (&other == &d || !other.analysis || !other.analysis->reads(d.path)) continue;
    other.analysis.reset();
    analysis_of(other);
    publish(other);
  }
}

// An open include file publishes its own diagnostics, as the program it is shown in finds
// them: the documents that include it leave its URI alone.
bool Server::open_elsewhere(const std::string& uri, const Document& d) const {
  if (uri == d.uri) return false;
  const auto path = convert_.path(uri);
  return path && documents_.find_path(*path);
}

// A file that some program reads is shown as that program finds it. Any other is taken as a
// program itself and also publishes for the closed files it includes.
void Server::publish(Document& d) {
  if (const auto program = context_of(d.path)) {
    publish_in_context(d, *program);
    // a program that has become an include file leaves what was shown in it to be shown anew
    show_again_what_is_shown_in(d);
    return;
  }
  d.shown_in.clear();
  auto by_uri = diagnostics_by_uri(OpenDocument{d, d.analysis, *d.analysis, convert_, &programs_});
  std::vector<std::string> published;
  for (auto& [uri, diagnostics] : by_uri) {
    // an include file is shown in one program only; an open one publishes its own
    if (open_elsewhere(uri, d)) continue;
    // When several programs read a closed file, only the one context_of() picks publishes for it;
    // otherwise each would overwrite the diagnostics of the other.
    if (const auto path = uri != d.uri ? convert_.path(uri) : std::nullopt)
      if (const auto program = context_of(*path); program && *program != d.path) continue;
    // The version belongs to this document's text, so it goes only with its own URI.
    notify("textDocument/publishDiagnostics",
           proto::PublishDiagnosticsParams{uri, std::move(diagnostics),
                                           uri == d.uri ? std::optional(d.version) : std::nullopt});
    published.push_back(uri);
  }
  // An empty list clears what the client still shows for a URI that had diagnostics last time and
  // has none now.
  for (const std::string& old : d.published)
    if (std::find(published.begin(), published.end(), old) == published.end() && !open_elsewhere(old, d))
      notify("textDocument/publishDiagnostics", proto::PublishDiagnosticsParams{old, {}, std::nullopt});
  d.published = std::move(published);
  show_again_what_is_shown_in(d);
}

// An open include shown in this program, or shown in it until now, is shown again.
void Server::show_again_what_is_shown_in(Document& d) {
  // A document whose context is d is shown in it now. One that was shown in d but has another
  // context, or none, goes through publish(), which finds its new place and updates shown_in.
  for (auto& [uri, o] : documents_.all()) {
    if (&o == &d) continue;
    const auto context = context_of(o.path);
    if (context == d.path) publish_in_context(o, d.path);
    else if (o.shown_in == d.path) publish(o);
  }
}

// Open documents come first, then the programs the workspace knows; no value means the file stands
// alone.
std::optional<std::string> Server::context_of(const std::string& path) {
  for (auto& [uri, o] : documents_.all()) {
    // An open file that is itself included is no candidate: if a reads b and b reads c, the
    // context of c is a, not b.
    if (o.path == path || workspace_.read_by_a_program(o.path)) continue;
    // An existing analysis knows what was really read; without one the workspace's record serves.
    if (o.analysis ? o.analysis->reads(path) : workspace_.reads(o.path, path)) return o.path;
  }
  for (const std::string& program : workspace_.programs_reading(path))
    if (program != path) return program;
  return std::nullopt;
}

void Server::publish_in_context(Document& d, const std::string& program) {
  std::shared_ptr<Analysis> a;
  Document* open = documents_.find_path(program);
  // Stands for a program that is not open: it gets just the URI, path and text and lives only for
  // this call.
  Document closed;
  if (open) {
    a = analysis_of(*open);
  } else if (auto text = text_of(program, open_text(), read_file_)) {
    a = std::make_shared<Analysis>(folder_of(program), program, text, open_text(), rulc::kSourceChunk, read_file_);
    closed.uri = convert_.uri(program);
    closed.path = program;
    closed.text = std::make_shared<std::string>(*text);
  }
  // The list stays empty if the program cannot be read or finds nothing in this file, and is sent
  // all the same, to clear older diagnostics.
  std::vector<proto::Diagnostic> diagnostics;
  if (a) {
    auto by_uri = diagnostics_by_uri(OpenDocument{open ? *open : closed, a, *a, convert_, &programs_});
    if (auto it = by_uri.find(d.uri); it != by_uri.end()) diagnostics = std::move(it->second);
  }
  notify("textDocument/publishDiagnostics", proto::PublishDiagnosticsParams{d.uri, std::move(diagnostics), d.version});
  d.shown_in = program;
  // What d published for other files while it was a program itself is withdrawn; from now on it
  // answers only for its own URI.
  for (const std::string& old : d.published)
    if (old != d.uri) notify("textDocument/publishDiagnostics", proto::PublishDiagnosticsParams{old, {}, std::nullopt});
  d.published = {d.uri};
}

}  // namespace rul_lsp
