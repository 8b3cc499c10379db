// The protocol's messages as types: the shapes the server reads and sends, each with the
// to_json or from_json that nlohmann-json finds beside it, and the protocol's numbers by name.
// A shape is here when a feature reads or sends it, with the fields it uses; whatever else a
// client sends is let be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// A value that may be absent is null in the protocol's results.
namespace nlohmann {
template <class T>
struct adl_serializer<std::optional<T>> {
  static void to_json(json& j, const std::optional<T>& v) { j = v ? json(*v) : json(nullptr); }
  static void to_json(json& j, std::optional<T>&& v) { j = v ? json(std::move(*v)) : json(nullptr); }
};
}  // namespace nlohmann

namespace rul_lsp::proto {

using json = nlohmann::json;

// ---- the protocol's numbers

enum class ErrorCode : int {
  ParseError = -32700,
  InvalidRequest = -32600,
  MethodNotFound = -32601,
  InvalidParams = -32602,
  InternalError = -32603,
  ServerNotInitialized = -32002,
  RequestFailed = -32803,
  RequestCancelled = -32800,
};
enum class MessageType : int { Error = 1, Warning = 2, Info = 3, Log = 4 };
enum class DiagnosticSeverity : int { Error = 1, Warning = 2, Information = 3, Hint = 4 };
enum class CompletionItemKind : int { Function = 3, Variable = 6, Keyword = 14, Snippet = 15, Constant = 21, Operator = 24 };
enum class InsertTextFormat : int { PlainText = 1, Snippet = 2 };
enum class SymbolKind : int { Function = 12, Variable = 13, Constant = 14, Key = 20, Event = 24 };
enum class TextDocumentSyncKind : int { None = 0, Full = 1, Incremental = 2 };

// A request that cannot be answered with a result.
struct RequestError {
  ErrorCode code;
  std::string message;
};
// Params that are not of the shape the protocol gives them; a request is answered with
// InvalidParams, a notification logged.
struct InvalidParams : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// ---- places

// A character counts in the encoding the client and the server agreed on.
struct Position {
  std::size_t line = 0;
  std::size_t character = 0;
  friend bool operator==(const Position&, const Position&) = default;
};
struct Range {
  Position start, end;
  friend bool operator==(const Range&, const Range&) = default;
};
struct Location {
  std::string uri;
  Range range;
};
void to_json(json& j, const Position& p);
void from_json(const json& j, Position& p);  // InvalidParams for a number that is none
void to_json(json& j, const Range& r);
void from_json(const json& j, Range& r);
void to_json(json& j, const Location& l);

// ---- the envelope of a message

// What an incoming message is, by its members.
struct Incoming {
  enum class Kind { Request, Notification, Response, Invalid };
  Kind kind = Kind::Invalid;
  json id;             // a request's (a number or a string, as sent); null otherwise
  std::string method;
  json params;         // moved out of the message; an empty object where it has none
  std::string problem; // what makes it invalid
};
// message is left without its params.
Incoming read_incoming(json& message);
// The digits of message's id, read from its body, where the id is a number no integer type
// holds (past 64 bits, or with a fraction): the answer gives them back as they came, where
// the parsed value would go back rounded. Empty for any other id.
std::string raw_number_id(const json& message, std::string_view body);

// The bodies the server sends. Texts may hold bytes that are no UTF-8 (a source is bytes);
// they go out replaced. raw_id, where not empty, is the id as raw_number_id read it.
std::string response_body(const json& id, json result, const std::string& raw_id = {});
std::string error_body(const json& id, ErrorCode code, const std::string& message, const std::string& raw_id = {});
std::string notification_body(const std::string& method, json params);
// A request of the server's own; its response is not waited for.
std::string request_body(const json& id, const std::string& method, json params);

// ---- the life cycle

struct InitializeParams {
  std::vector<std::string> positionEncodings;  // capabilities.general's, strings only
  std::optional<std::string> workspaceFolder;  // the first folder's URI
  std::vector<std::string> workspaceFolders;   // every folder's URI
  bool watchedFilesRegistration = false;       // workspace.didChangeWatchedFiles.dynamicRegistration
  std::optional<std::string> rootUri;
  std::optional<std::string> rootPath;
};
void from_json(const json& j, InitializeParams& p);

struct CompletionOptions {
  std::vector<std::string> triggerCharacters;
};
struct SemanticTokensLegend {
  std::vector<std::string> tokenTypes, tokenModifiers;
};
// What initialize offers: each feature sets the members of its requests.
struct ServerCapabilities {
  std::string positionEncoding;
  TextDocumentSyncKind change = TextDocumentSyncKind::None;  // with openClose and save
  bool hoverProvider = false;
  std::optional<CompletionOptions> completionProvider;
  std::optional<CompletionOptions> signatureHelpProvider;
  bool definitionProvider = false;
  bool referencesProvider = false;
  bool renameProvider = false;  // with prepareRename
  bool documentSymbolProvider = false;
  bool inlayHintProvider = false;
  bool codeActionProvider = false;  // of the kind quickfix
  bool documentLinkProvider = false;  // without resolve
  bool documentHighlightProvider = false;
  bool foldingRangeProvider = false;
  bool workspaceSymbolProvider = false;
  std::optional<SemanticTokensLegend> semanticTokensProvider;  // of whole documents
};
void to_json(json& j, const ServerCapabilities& c);

struct InitializeResult {
  ServerCapabilities capabilities;
  std::string name, version;  // serverInfo
};
void to_json(json& j, const InitializeResult& r);

// client/registerCapability's params: the server asks to be told of every file of the
// workspace created, changed or deleted.
struct RegisterWatchedFiles {
  std::string id;
};
void to_json(json& j, const RegisterWatchedFiles& r);

struct LogMessageParams {
  MessageType type;
  std::string message;
};
void to_json(json& j, const LogMessageParams& p);

// ---- documents

struct TextDocumentIdentifier {
  std::string uri;
};
void from_json(const json& j, TextDocumentIdentifier& d);

// A document's text arrives as one string of the whole document: the shapes that hold one
// are read by take, which moves their texts out of the message.
struct TextDocumentItem {
  std::string uri;
  std::string text;
  std::int64_t version = 0;
};
void take(json& params, TextDocumentItem& d);  // from didOpen's params

// A document named by a notification; InvalidParams when its URI is no string.
struct VersionedTextDocumentIdentifier {
  std::string uri;
  std::optional<std::int64_t> version;  // none where it is not an integer
};
void from_json(const json& j, VersionedTextDocumentIdentifier& d);

struct TextDocumentContentChangeEvent {
  std::optional<Range> range;  // none: the whole text
  std::string text;
};
// didChange's contentChanges; InvalidParams for one that is none.
void take(json& changes, std::vector<TextDocumentContentChangeEvent>& out);

// didChangeWatchedFiles's params: the URIs of the files changed.
struct DidChangeWatchedFilesParams {
  std::vector<std::string> uris;
};
void from_json(const json& j, DidChangeWatchedFilesParams& p);

struct Diagnostic;
struct PublishDiagnosticsParams {
  std::string uri;
  std::vector<Diagnostic> diagnostics;
  std::optional<std::int64_t> version;
};
void to_json(json& j, const PublishDiagnosticsParams& p);

struct DiagnosticRelatedInformation {
  Location location;
  std::string message;
};
struct Diagnostic {
  Range range;
  DiagnosticSeverity severity = DiagnosticSeverity::Error;
  int code = 0;  // rulc's exit status
  std::string message;
  std::vector<DiagnosticRelatedInformation> relatedInformation;
};
void to_json(json& j, const Diagnostic& d);

// ---- requests about a document

struct DocumentParams {
  TextDocumentIdentifier textDocument;
};
void from_json(const json& j, DocumentParams& p);

struct TextDocumentPositionParams {
  TextDocumentIdentifier textDocument;
  Position position;
};
void from_json(const json& j, TextDocumentPositionParams& p);

struct ReferenceParams : TextDocumentPositionParams {
  bool includeDeclaration = false;
};
void from_json(const json& j, ReferenceParams& p);

struct RenameParams : TextDocumentPositionParams {
  std::string newName;
};
void from_json(const json& j, RenameParams& p);

// The lines of the range asked for, as given.
struct InlayHintParams {
  TextDocumentIdentifier textDocument;
  std::size_t first_line = 0, last_line = 0;
};
void from_json(const json& j, InlayHintParams& p);

struct MarkupContent {
  std::string value;  // markdown
};
void to_json(json& j, const MarkupContent& m);

struct Hover {
  MarkupContent contents;
  Range range;
};
void to_json(json& j, Hover&& h);  // its text moved

struct CompletionItem {
  std::string label;
  CompletionItemKind kind;
  std::optional<std::string> detail = std::nullopt;
  std::optional<MarkupContent> documentation = std::nullopt;
  std::optional<std::string> snippet = std::nullopt;  // insertText, as a snippet
};
void to_json(json& j, CompletionItem&& i);  // its texts moved

struct CompletionList {
  std::vector<CompletionItem> items;  // complete
};
void to_json(json& j, CompletionList&& l);  // its texts moved

struct SignatureInformation {
  std::string label;
  std::vector<std::pair<std::size_t, std::size_t>> parameters;  // offsets into the label
  std::optional<std::string> documentation;
};
struct SignatureHelp {
  std::vector<SignatureInformation> signatures;
  std::size_t activeSignature = 0;
  std::size_t activeParameter = 0;
};
void to_json(json& j, const SignatureHelp& h);

struct TextEdit {
  Range range;
  std::string newText;
  friend bool operator==(const TextEdit&, const TextEdit&) = default;
};
struct WorkspaceEdit {
  std::map<std::string, std::vector<TextEdit>> changes;  // by URI
};
void to_json(json& j, const WorkspaceEdit& e);

struct PrepareRenameResult {
  Range range;
  std::string placeholder;
};
void to_json(json& j, const PrepareRenameResult& r);

struct DocumentSymbol {
  std::string name;
  SymbolKind kind;
  Range range, selectionRange;
};
void to_json(json& j, const DocumentSymbol& s);

// The diagnostics of the range, as the client gives them, are not read: the server knows its
// own. An only without quickfix among its kinds asks for nothing the server offers.
struct CodeActionParams {
  TextDocumentIdentifier textDocument;
  Range range;
  bool quickfix_wanted = true;
};
void from_json(const json& j, CodeActionParams& p);

// A quick fix.
struct CodeAction {
  std::string title;
  std::vector<Diagnostic> diagnostics;  // those it mends
  WorkspaceEdit edit;
  bool isPreferred = false;
};
void to_json(json& j, const CodeAction& a);

struct DocumentLink {
  Range range;
  std::string target;  // a URI
};
void to_json(json& j, const DocumentLink& l);

enum class DocumentHighlightKind : int { Text = 1, Read = 2, Write = 3 };
struct DocumentHighlight {
  Range range;
  DocumentHighlightKind kind;
};
void to_json(json& j, const DocumentHighlight& h);

struct FoldingRange {
  std::size_t startLine = 0, endLine = 0;
  bool comment = false;  // kind "comment"; else no kind
};
void to_json(json& j, const FoldingRange& f);

struct WorkspaceSymbolParams {
  std::string query;
};
void from_json(const json& j, WorkspaceSymbolParams& p);

struct SymbolInformation {
  std::string name;
  SymbolKind kind;
  Location location;
};
void to_json(json& j, const SymbolInformation& s);

struct InlayHint {
  Position position;
  std::string label;  // padded on the left
};
void to_json(json& j, const InlayHint& h);

struct SemanticTokens {
  std::vector<std::size_t> data;
};
void to_json(json& j, const SemanticTokens& t);

}  // namespace rul_lsp::proto
