// The language server: JSON-RPC requests and notifications in, responses and notifications
// out, one message at a time.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/converter.h"
#include "lsp/documents.h"
#include "lsp/features.h"
#include "lsp/protocol.h"
#include "lsp/workspace.h"

namespace rul_lsp {

using json = nlohmann::json;

class Server {
 public:
  // send takes each outgoing message's body; read_file reads the include files that no
  // document open in the editor stands for.
  explicit Server(std::function<void(const std::string&)> send, ReadFile read_file = read_from_disk);

  // Handles one incoming message body. With more_waiting (another message has arrived
  // already) the analysis of changed documents waits until the queue is empty, so that
  // changes already queued are taken together.
  void handle(std::string body, bool more_waiting = false);
  // Logs what the reader found wrong with a frame; the server goes on.
  void report_frame_problem(const std::string& problem);
  // Whether a notification asked the server to end; its exit status.
  bool exited() const { return exited_; }
  int exit_status() const { return shut_down_ ? 0 : 1; }

 private:
  void log(proto::MessageType type, const std::string& message);
  // Parses body and lets it go: what the handlers need they move out of the parsed message.
  // A request is queued while more_waiting; any other message answers the queue first.
  void dispatch(std::string body, bool more_waiting);
  void answer_queued();
  // $/cancelRequest: a request still queued is answered RequestCancelled.
  void cancel(const json& params);
  void request(const json& id, const std::string& method, const json& params);
  void notification(const std::string& method, json& params);
  void respond(const json& id, json result);
  void respond_error(const json& id, proto::ErrorCode code, const std::string& message);
  template <class Params>
  void notify(const std::string& method, const Params& params) {
    send_(proto::notification_body(method, params));
  }

  proto::InitializeResult initialize(const json& params);
  // The open document of a URI with its analysis; a request error when it is not open.
  OpenDocument open(const std::string& uri);
  // The analysis of an open document, made now if the text changed since.
  std::shared_ptr<Analysis> analysis_of(Document& d);
  void did_open(json& params);
  void did_change(json& params);
  void did_close(const json& params);
  void files_changed(const json& params);
  void did_save(const json& params);
  // A file changed on disk or in the editor: the index reads it again, and the open
  // documents that read it, or were missing a file, are analysed again.
  void file_changed(const std::string& path);
  // The names the programs that read a file declare are found again.
  void forget_declared(const std::string& path);
  // The workspace read at the start, and the watch on its files asked for.
  void initialized();
  // The editor's text of an open file, else nothing.
  OpenText open_text() const;
  // The analyses of the programs that read a file: an open one's own, else one made now.
  std::vector<std::shared_ptr<Analysis>> programs_reading(const std::string& path);
  // The names every program of the workspace and every open document declare.
  std::vector<proto::SymbolInformation> declared_in_workspace();
  // Analyses the document and those that include it, and publishes their diagnostics.
  void analyse_and_publish(Document& d);
  void publish(Document& d);
  void show_again_what_is_shown_in(Document& d);
  // Whether uri names an open document other than d.
  bool open_elsewhere(const std::string& uri, const Document& d) const;
  // The program an include file is shown in: the open program that reads it, else the first
  // program of the workspace that does; nothing for a file no program reads.
  std::optional<std::string> context_of(const std::string& path);
  // Publishes an include file's diagnostics as the program it is shown in finds them.
  void publish_in_context(Document& d, const std::string& program);
  // Analyses and publishes the documents changed since the last time.
  void flush();
  // The folder rulc would run in for a document: the program's own, or for one not saved
  // yet the first workspace folder.
  std::string folder_for(const Document& d) const;

  std::function<void(const std::string&)> send_;
  ReadFile read_file_;
  Requests requests_;
  bool initialized_ = false;
  bool shut_down_ = false;
  bool exited_ = false;
  Converter convert_;
  std::vector<std::string> folders_;  // the workspace folders
  bool watch_files_ = false;          // the client registers a watch when asked
  Workspace workspace_;
  ProgramsReading programs_;
  // the names each closed program of the workspace declares, by its path, until a file it
  // reads changes
  std::map<std::string, std::vector<proto::SymbolInformation>> declared_;
  DocumentStore documents_;
  std::set<std::string> changed_;  // URIs of documents changed and not yet analysed
  std::string raw_id_;  // the id of the message at hand as sent, where it is no integer
  struct QueuedRequest {
    json id;
    std::string method;
    json params;
    std::string raw_id;
  };
  std::deque<QueuedRequest> queued_;
};

}  // namespace rul_lsp
