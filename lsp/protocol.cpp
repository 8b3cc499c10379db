// The protocol's shapes to JSON and back. A member the shape requires is read with at(), so
// that a message without it is answered with the library's own words for what is missing.
#include "lsp/protocol.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace rul_lsp::proto {
namespace {

// Lets optional members be read in a chain without throwing: null for an absent member and for a j
// that is no object. A member present with the value null gives a pointer to that null, not
// nullptr, so callers still check its type.
const json* member(const json& j, const char* name) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(name);
  return it == j.end() ? nullptr : &*it;
}


// With the library's default handler, dump would throw on bytes that are no UTF-8; replace writes
// a substitute character instead. The -1 keeps the text on one line.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// A line or character number the client sent, checked before it is converted: a whole
// number from 0 on (one past a text's end stands for its end).
std::size_t position_number(const json& number, const char* name) {
  const auto problem = [&](const char* what) { return InvalidParams(name + std::string(what) + number.dump()); };
  // Tested before is_number_integer, which also holds for unsigned numbers: read as int64, a value
  // past 2^63 - 1 would come out negative. The min matters only where size_t is narrower than 64
  // bits.
  if (number.is_number_unsigned())
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(number.get<std::uint64_t>(), std::numeric_limits<std::size_t>::max()));
  if (number.is_number_integer()) {
    const std::int64_t value = number.get<std::int64_t>();
    if (value < 0) throw problem(" is negative: ");
    return static_cast<std::size_t>(value);
  }
  if (!number.is_number_float()) throw InvalidParams(name + std::string(" is not a number"));
  // a float is converted only where it is a whole number the type holds
  const double value = number.get<double>();
  // 3.0 passes all three checks and becomes 3, -1.0 stops here and 3.5 at the next line.
  if (value < 0) throw problem(" is negative: ");
  if (value != std::floor(value)) throw problem(" is not a whole number: ");
  // The bound is 2 to the number of bits in size_t, which a double holds exactly; the largest
  // size_t itself would round up to it. Converting a value at or past the bound would be
  // undefined.
  if (value >= std::ldexp(1.0, std::numeric_limits<std::size_t>::digits)) throw problem(" is too large: ");
  return static_cast<std::size_t>(value);
}

// A message with its id in front.
std::string with_id(const json& id, json message, const std::string& raw_id) {
  // The raw digits are needed only for an id held as a float; integers and strings come out of
  // dump as they went in.
  if (raw_id.empty() || !id.is_number_float()) {
    message["id"] = id;
    return dump(message);
  }
  // The dumped object loses its opening brace and is joined behind the id: 1.50 and
  // {"jsonrpc":"2.0","result":null} give {"id":1.50,"jsonrpc":"2.0","result":null}. The message
  // must have at least one member, or the comma would stand before the closing brace; both callers
  // put in jsonrpc.
  return "{\"id\":" + raw_id + "," + dump(message).substr(1);
}

}  // namespace

void to_json(json& j, const Position& p) { j = {{"line", p.line}, {"character", p.character}}; }

void from_json(const json& j, Position& p) {
  // Not left to the library's own number conversion, which would turn -1 or 2.5 into some size_t
  // without a word.
  p = Position{position_number(j.at("line"), "a position's line"),
               position_number(j.at("character"), "a position's character")};
}

void to_json(json& j, const Range& r) { j = {{"start", r.start}, {"end", r.end}}; }

void from_json(const json& j, Range& r) {
  j.at("start").get_to(r.start);
  j.at("end").get_to(r.end);
}

void to_json(json& j, const Location& l) { j = {{"uri", l.uri}, {"range", l.range}}; }

// The kind stays Invalid on each early return that sets problem. The id is stored before the
// method is looked at, so a message refused for its method still carries its id.
Incoming read_incoming(json& message) {
  Incoming in;
  const json* method = member(message, "method");
  const json* id = member(message, "id");
  // An id of null is refused here as well, since member finds it; in.id then stays null.
  if (id && !(id->is_number() || id->is_string())) {
    in.problem = "the id is neither a number nor a string";
    return in;
  }
  if (id) in.id = *id;
  // For a response it is enough that result or error is present, so a result of null counts.
  if (!method || !method->is_string()) {
    // a response to a request of ours
    if (id && (member(message, "result") || member(message, "error"))) in.kind = Incoming::Kind::Response;
    else in.problem = "a message without a method";
    return in;
  }
  in.kind = id ? Incoming::Kind::Request : Incoming::Kind::Notification;
  in.method = method->get<std::string>();
  // A method was found, so message is an object and find can be used on it.
  auto params = message.find("params");
  // Only params is moved out; the id is copied above, so message can still be given to
  // raw_number_id afterwards.
  in.params = params != message.end() ? std::move(*params) : json::object();
  return in;
}

// Reads the body a second time, as events rather than values, and only for an id the first parse
// made a float. The parse is broken off at the id's value, so what follows it is not read.
std::string raw_number_id(const json& message, std::string_view body) {
  const json* id = member(message, "id");
  if (!id || !id->is_number_float()) return {};
  // key marks that the next value is the id's, and value uses up the mark. A callback that returns
  // false ends the parse.
  struct Finder : nlohmann::json_sax<json> {
    int depth = 0;
    bool at_id = false;
    std::string raw;
    // Returns false exactly when the value just met was the id's, and clears the mark in either
    // case.
    bool value() { return !std::exchange(at_id, false); }
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    // An integer past 64 bits arrives here too, as the library falls back to a float for it; text
    // is the number as written.
    bool number_float(number_float_t, const string_t& text) override {
      if (at_id) raw = text;
      return value();
    }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    // The message's own brace brings depth to 1. value comes first, so that a container also
    // counts as the value of its key.
    bool start_object(std::size_t) override { return value() && ++depth > 0; }
    bool key(string_t& name) override {
      // Depth 1 keeps out ids further in: in {"params":{"id":7},"id":1.5} the first id is met at
      // depth 2 and passed over.
      at_id = depth == 1 && name == "id";
      return true;
    }
    bool end_object() override { return --depth >= 0; }
    bool start_array(std::size_t) override { return value() && ++depth > 0; }
    bool end_array() override { return --depth >= 0; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
  } finder;
  // The result is not looked at: false is the usual outcome, given when the finder stops at the
  // id.
  json::sax_parse(body, &finder);
  return finder.raw;
}

std::string response_body(const json& id, json result, const std::string& raw_id) {
  return with_id(id, {{"jsonrpc", "2.0"}, {"result", std::move(result)}}, raw_id);
}

std::string error_body(const json& id, ErrorCode code, const std::string& message, const std::string& raw_id) {
  return with_id(id, {{"jsonrpc", "2.0"}, {"error", {{"code", code}, {"message", message}}}}, raw_id);
}

std::string request_body(const json& id, const std::string& method, json params) {
  return dump({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
}

std::string notification_body(const std::string& method, json params) {
  return dump({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

// Capabilities of an unexpected type are passed over, so the defaults stand. A workspace folder is
// stricter: one without a string uri throws.
void from_json(const json& j, InitializeParams& p) {
  const json* capabilities = member(j, "capabilities");
  if (const json* general = capabilities ? member(*capabilities, "general") : nullptr)
    if (const json* encodings = member(*general, "positionEncodings"); encodings && encodings->is_array())
      for (const json& e : *encodings)
        if (e.is_string()) p.positionEncodings.push_back(e.get<std::string>());
  if (const json* workspace = capabilities ? member(*capabilities, "workspace") : nullptr)
    if (const json* watched = member(*workspace, "didChangeWatchedFiles"))
      if (const json* dynamic = member(*watched, "dynamicRegistration"); dynamic && dynamic->is_boolean())
        p.watchedFilesRegistration = dynamic->get<bool>();
  // The first source that is usable wins: folders, then rootUri, then rootPath. An empty or null
  // workspaceFolders falls through to rootUri.
  if (const json* folders = member(j, "workspaceFolders"); folders && folders->is_array() && !folders->empty()) {
    for (const json& f : *folders) p.workspaceFolders.push_back(f.at("uri").get<std::string>());
    p.workspaceFolder = p.workspaceFolders.front();
  }
  else if (const json* root = member(j, "rootUri"); root && root->is_string())
    p.rootUri = root->get<std::string>();
  else if (const json* path = member(j, "rootPath"); path && path->is_string())
    p.rootPath = path->get<std::string>();
}

void to_json(json& j, const RegisterWatchedFiles& r) {
  // The braces decide the shape: a list of pairs that start with a string becomes an object, and
  // one more pair of braces around it an array of one. Dropping a level would send registrations
  // or watchers as an object.
  j = {{"registrations",
        {{{"id", r.id},
          {"method", "workspace/didChangeWatchedFiles"},
          {"registerOptions", {{"watchers", {{{"globPattern", "**/*"}}}}}}}}}};
}

// A feature not offered is left out rather than sent as false.
void to_json(json& j, const ServerCapabilities& c) {
  j = {{"positionEncoding", c.positionEncoding},
       {"textDocumentSync", {{"openClose", true}, {"change", c.change}, {"save", true}}}};
  if (c.hoverProvider) j["hoverProvider"] = true;
  if (c.completionProvider) j["completionProvider"] = {{"triggerCharacters", c.completionProvider->triggerCharacters}};
  if (c.signatureHelpProvider)
    j["signatureHelpProvider"] = {{"triggerCharacters", c.signatureHelpProvider->triggerCharacters}};
  if (c.definitionProvider) j["definitionProvider"] = true;
  if (c.referencesProvider) j["referencesProvider"] = true;
  // Sent as an object, not true, because prepareProvider is what tells the client that it may send
  // prepareRename.
  if (c.renameProvider) j["renameProvider"] = {{"prepareProvider", true}};
  if (c.documentSymbolProvider) j["documentSymbolProvider"] = true;
  if (c.inlayHintProvider) j["inlayHintProvider"] = true;
  if (c.codeActionProvider) j["codeActionProvider"] = {{"codeActionKinds", {"quickfix"}}};
  if (c.documentLinkProvider) j["documentLinkProvider"] = {{"resolveProvider", false}};
  if (c.documentHighlightProvider) j["documentHighlightProvider"] = true;
  if (c.foldingRangeProvider) j["foldingRangeProvider"] = true;
  if (c.workspaceSymbolProvider) j["workspaceSymbolProvider"] = true;
  if (c.semanticTokensProvider)
    j["semanticTokensProvider"] = {
        {"legend", {{"tokenTypes", c.semanticTokensProvider->tokenTypes},
                    {"tokenModifiers", c.semanticTokensProvider->tokenModifiers}}},
        {"full", true},
    };
}

void to_json(json& j, const InitializeResult& r) {
  j = {{"capabilities", r.capabilities}, {"serverInfo", {{"name", r.name}, {"version", r.version}}}};
}

void to_json(json& j, const LogMessageParams& p) { j = {{"type", p.type}, {"message", p.message}}; }

void from_json(const json& j, TextDocumentIdentifier& d) { j.at("uri").get_to(d.uri); }

// Takes params by non-const reference since the text is moved out of it; afterwards the message no
// longer holds the document.
void take(json& params, TextDocumentItem& d) {
  json& item = params.at("textDocument");
  item.at("uri").get_to(d.uri);
  json& text = item.at("text");
  // get_ref gives the string inside the value, so the move copies nothing. For any other type
  // get_to throws the library's type error.
  if (text.is_string()) d.text = std::move(text.get_ref<std::string&>());
  else text.get_to(d.text);
  // a version that is no integer is taken as none, as in a change: converting it could overflow
  const json* version = member(item, "version");
  d.version = version && version->is_number_integer() ? version->get<std::int64_t>() : 0;
}

void from_json(const json& j, VersionedTextDocumentIdentifier& d) {
  const json& uri = j.at("uri");
  if (!uri.is_string()) throw InvalidParams("textDocument.uri is not a string");
  d.uri = uri.get<std::string>();
  if (const json* version = member(j, "version"); version && version->is_number_integer())
    d.version = version->get<std::int64_t>();
}

// A throw midway leaves out with the changes read so far, their texts already gone from the
// message, so out is not to be used after one.
void take(json& changes, std::vector<TextDocumentContentChangeEvent>& out) {
  if (!changes.is_array()) throw InvalidParams("contentChanges is not an array");
  out.reserve(changes.size());
  for (json& change : changes) {
    // contains is asked before each [], which on a non-const object would insert a null member for
    // a missing key.
    if (!change.is_object() || !change.contains("text") || !change["text"].is_string())
      throw InvalidParams("a change without a text");
    TextDocumentContentChangeEvent& c = out.emplace_back();
    c.text = std::move(change["text"].get_ref<std::string&>());
    if (change.contains("range")) c.range = change["range"].get<Range>();
  }
}

void from_json(const json& j, DidChangeWatchedFilesParams& p) {
  for (const json& change : j.at("changes")) p.uris.push_back(change.at("uri").get<std::string>());
}

void to_json(json& j, const PublishDiagnosticsParams& p) {
  j = {{"uri", p.uri}, {"diagnostics", p.diagnostics}};
  // Left out when there is none; assigning the optional itself would write null.
  if (p.version) j["version"] = *p.version;
}

void to_json(json& j, const Diagnostic& d) {
  j = {{"range", d.range}, {"severity", d.severity}, {"source", "rulc"}, {"code", d.code}, {"message", d.message}};
  if (!d.relatedInformation.empty()) {
    // related refers to the array inside j, so nothing may be added to j itself while the loop
    // runs.
    json& related = j["relatedInformation"] = json::array();
    for (const DiagnosticRelatedInformation& r : d.relatedInformation)
      related.push_back({{"location", r.location}, {"message", r.message}});
  }
}

void from_json(const json& j, DocumentParams& p) { j.at("textDocument").get_to(p.textDocument); }

void from_json(const json& j, TextDocumentPositionParams& p) {
  j.at("textDocument").get_to(p.textDocument);
  j.at("position").get_to(p.position);
}

void from_json(const json& j, ReferenceParams& p) {
  // The cast picks the overload for the base; without it the call would find this function again
  // and never end.
  from_json(j, static_cast<TextDocumentPositionParams&>(p));
  // contains guards the [], which on a const value must not be given a missing key. A context
  // without includeDeclaration counts as false.
  if (j.contains("context")) p.includeDeclaration = j["context"].value("includeDeclaration", false);
}

void from_json(const json& j, RenameParams& p) {
  from_json(j, static_cast<TextDocumentPositionParams&>(p));
  j.at("newName").get_to(p.newName);
}

void from_json(const json& j, InlayHintParams& p) {
  j.at("textDocument").get_to(p.textDocument);
  // Only the lines are read and checked; the characters of the range are not looked at.
  p.first_line = position_number(j.at("range").at("start").at("line"), "a position's line");
  p.last_line = position_number(j.at("range").at("end").at("line"), "a position's line");
}

void to_json(json& j, const MarkupContent& m) { j = {{"kind", "markdown"}, {"value", m.value}}; }

// Writes the contents out here instead of using MarkupContent's to_json, which takes a const
// reference and would copy the text.
void to_json(json& j, Hover&& h) {
  j = {{"contents", {{"kind", "markdown"}, {"value", std::move(h.contents.value)}}}, {"range", h.range}};
}

void to_json(json& j, CompletionItem&& i) {
  j = {{"label", std::move(i.label)}, {"kind", i.kind}};
  if (i.detail) j["detail"] = std::move(*i.detail);
  if (i.documentation) j["documentation"] = {{"kind", "markdown"}, {"value", std::move(i.documentation->value)}};
  // Without a snippet no insertText is sent, and the client inserts the label.
  if (i.snippet) {
    j["insertText"] = std::move(*i.snippet);
    j["insertTextFormat"] = InsertTextFormat::Snippet;
  }
}

void to_json(json& j, CompletionList&& l) {
  json items = json::array();
  // Reserved on the array underneath, as json itself has no reserve; the items are then not moved
  // again as the list grows.
  items.get_ref<json::array_t&>().reserve(l.items.size());
  // The move is needed to reach CompletionItem's to_json, which takes an rvalue only; l's items
  // are left emptied.
  for (CompletionItem& i : l.items) items.push_back(json(std::move(i)));
  j = {{"isIncomplete", false}, {"items", std::move(items)}};
}

void to_json(json& j, const SignatureHelp& h) {
  json signatures = json::array();
  for (const SignatureInformation& s : h.signatures) {
    json parameters = json::array();
    // Two numbers in braces become an array, so a parameter goes out as {"label":[4,9]}: a stretch
    // of the signature's label rather than a text of its own.
    for (const auto& [begin, end] : s.parameters) parameters.push_back({{"label", {begin, end}}});
    json sig = {{"label", s.label}, {"parameters", std::move(parameters)}};
    if (s.documentation) sig["documentation"] = *s.documentation;
    signatures.push_back(std::move(sig));
  }
  j = {{"signatures", std::move(signatures)}, {"activeSignature", h.activeSignature},
       {"activeParameter", h.activeParameter}};
}

void to_json(json& j, const WorkspaceEdit& e) {
  // Starts as an object, so that an edit without changes is sent as {} and not null.
  json changes = json::object();
  for (const auto& [uri, edits] : e.changes) {
    // Puts the array in place even for a URI with no edits; out then refers to it while it is
    // filled.
    json& out = changes[uri] = json::array();
    for (const TextEdit& t : edits) out.push_back({{"range", t.range}, {"newText", t.newText}});
  }
  j = {{"changes", std::move(changes)}};
}

void to_json(json& j, const PrepareRenameResult& r) { j = {{"range", r.range}, {"placeholder", r.placeholder}}; }

void to_json(json& j, const DocumentSymbol& s) {
  j = {{"name", s.name}, {"kind", s.kind}, {"range", s.range}, {"selectionRange", s.selectionRange}};
}

void from_json(const json& j, CodeActionParams& p) {
  j.at("textDocument").get_to(p.textDocument);
  j.at("range").get_to(p.range);
  const json* context = member(j, "context");
  // Without an only, quickfix_wanted keeps its default of true. An empty only turns it off, since
  // no kind in it can turn it on again.
  if (const json* only = context ? member(*context, "only") : nullptr; only && only->is_array()) {
    p.quickfix_wanted = false;
    // a kind asks for itself and the kinds under it: "" is above "quickfix"
    for (const json& kind : *only)
      if (kind == "quickfix" || kind == "") p.quickfix_wanted = true;
  }
}

void to_json(json& j, const CodeAction& a) {
  j = {{"title", a.title}, {"kind", "quickfix"}, {"diagnostics", a.diagnostics}, {"edit", a.edit}};
  // Left out when false, which the protocol takes as not preferred.
  if (a.isPreferred) j["isPreferred"] = true;
}

void to_json(json& j, const DocumentLink& l) { j = {{"range", l.range}, {"target", l.target}}; }

void to_json(json& j, const DocumentHighlight& h) { j = {{"range", h.range}, {"kind", h.kind}}; }

void to_json(json& j, const FoldingRange& f) {
  j = {{"startLine", f.startLine}, {"endLine", f.endLine}};
  // Without a kind the client still folds the lines, but does not count them as a comment.
  if (f.comment) j["kind"] = "comment";
}

void from_json(const json& j, WorkspaceSymbolParams& p) { p.query = j.at("query").get<std::string>(); }

void to_json(json& j, const SymbolInformation& s) {
  j = {{"name", s.name}, {"kind", s.kind}, {"location", s.location}};
}

void to_json(json& j, const InlayHint& h) {
  // The gap before the label comes from paddingLeft, so the label needs no leading space.
  j = {{"position", h.position}, {"label", h.label}, {"paddingLeft", true}};
}

void to_json(json& j, const SemanticTokens& t) { j = {{"data", t.data}}; }

}  // namespace rul_lsp::proto
