// Entry of rul-lsp as a WebAssembly module of the web page: the protocol's message bodies come
// in by calls and go out through the page's function rul_lsp_send (web_library.js). There is
// no file system: an include file is read from the documents the page has open, or is not
// there.
#include <cstddef>
#include <memory>
#include <string>

#include "common/os_file.h"
#include "lsp/server.h"

extern "C" void rul_lsp_send(const char* body, std::size_t size);

namespace {

std::shared_ptr<const std::string> no_file(const std::string&, std::string& error) {
  error = tarsel::os::missing_file_text();
  return nullptr;
}

}  // namespace

extern "C" {

// A server of its own for each call; the page keeps one.
rul_lsp::Server* rul_lsp_start() {
  return new rul_lsp::Server(
      [](const std::string& body) { rul_lsp_send(body.data(), body.size()); }, no_file);
}

// Handles one message body of size bytes, sending the answers before it returns. With
// more_waiting the analysis of changed documents waits for the next message, as it does in
// the console server when messages are queued. Returns -1 while the server runs, else its exit
// status.
int rul_lsp_handle(rul_lsp::Server* server, const char* body, std::size_t size, int more_waiting) {
  server->handle(std::string(body, size), more_waiting != 0);
  return server->exited() ? server->exit_status() : -1;
}

void rul_lsp_stop(rul_lsp::Server* server) { delete server; }

}  // extern "C"
