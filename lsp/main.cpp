// Entry of rul-lsp, the language server for rule programs: the protocol over standard input
// and output.
#include <cstdlib>
#include <utility>

#include "common/os_file.h"
#include "common/text_sink.h"
#include "lsp/command_line.h"
#include "lsp/framing.h"
#include "lsp/server.h"

// A sanitizer build returns from main, so that the leak checker runs as the program ends.
#if defined(__SANITIZE_ADDRESS__)
#define RUL_LSP_RETURN_FROM_MAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUL_LSP_RETURN_FROM_MAIN 1
#endif
#endif

int main(int argc, char** argv) {
  const rul_lsp::CommandLine command_line = rul_lsp::read_command_line(argc, argv);
  if (!command_line.serve) {
    const tarsel::os::Handle out = tarsel::os::standard_output();
    if (!tarsel::os::write_all(out, command_line.out.data(), command_line.out.size())) return 1;
    tarsel::TextSink err;
    err.mask_control_characters();
    err.write(command_line.err);
    return command_line.status;
  }
  // a document's analysis is made afresh on every change
  tarsel::os::return_large_blocks();
  const tarsel::os::Handle in = tarsel::os::standard_input();
  const tarsel::os::Handle out = tarsel::os::standard_output();
  rul_lsp::MessageReader reader(
      [in](char* buffer, std::size_t size) { return tarsel::os::read(in, buffer, size); });
  bool output_failed = false;
  rul_lsp::Server server([&](const std::string& body) {
    const std::string framed = rul_lsp::frame(body);
    if (!tarsel::os::write_all(out, framed.data(), framed.size())) output_failed = true;
  });
  std::string problem;
  while (!server.exited() && !output_failed) {
    // a body of its own each time: a document's text is not kept after its message
    std::string body;
    const auto result = reader.next(body, problem);
    if (result == rul_lsp::MessageReader::Result::End) break;
    if (!problem.empty()) server.report_frame_problem(problem);
    if (result != rul_lsp::MessageReader::Result::Message) continue;
    const bool large = body.size() >= rul_lsp::MessageReader::kLargeBody;
    server.handle(std::move(body), reader.frame_waiting());
    // the values a large message was parsed into are freed, but not yet given back
    if (large) tarsel::os::return_free_memory();
  }
  // the end of input without exit is an exit without shutdown
  const int status = server.exited() ? server.exit_status() : 1;
#ifdef RUL_LSP_RETURN_FROM_MAIN
  return status;
#else
  std::_Exit(status);
#endif
}
