// Diagnostics: rulc's messages on what they are about, with the parser's expected tokens.
#include "lsp/diagnostics.h"

#include "compiler/keywords.h"
#include "compiler/scanner.h"

namespace rul_lsp {
namespace {

// Token kinds with a wording of their own come first, then single characters, then the keyword
// table; a code found in none of them reads "?".
std::string token_text(int code) {
  switch (code) {
    case rulc::T_IDENTIFIER: return "a name";
    case rulc::T_MACRO_NAME: return "a macro name";
    case rulc::T_PARAM_NAME: return "a parameter name";
    case rulc::T_NUMBER_LITERAL: return "a number";
    case rulc::T_STRING_LITERAL: return "a text";
    case rulc::T_EQUALS: return "'='";
    case rulc::T_ADD_ASSIGN: return "'+='";
    case rulc::T_SUBTRACT_ASSIGN: return "'-='";
    case rulc::T_MULTIPLY_ASSIGN: return "'*='";
    case rulc::T_DIVIDE_ASSIGN: return "'/='";
    case rulc::T_GREATER: return "'>'";
    case rulc::T_LESS: return "'<'";
    case rulc::T_NOT_EQUAL: return "'!='";
    default: break;
  }
  // A code below 256 is the character itself: 59 replaces the question mark and gives "';'".
  if (code > 0 && code < 256) {
    std::string quoted = "'?'";
    quoted[1] = static_cast<char>(code);
    return quoted;
  }
  for (const rulc::Keyword& k : rulc::keywords())
    if (k.code == code) {
      std::string quoted = "'";
      quoted += k.word;
      quoted += '\'';
      return quoted;
    }
  return "?";
}

}  // namespace

std::string expected_text(const std::vector<int>& codes) {
  std::string text = "expected ";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // The last code is joined by "or", those between by commas: three codes read "expected a name,
    // '=' or ';'". An empty list would leave a bare "expected ", so diagnostic_of asks only when
    // there are codes.
    if (i > 0) text += i + 1 == codes.size() ? " or " : ", ";
    text += token_text(codes[i]);
  }
  return text;
}

proto::Diagnostic diagnostic_of(const OpenDocument& doc, const Problem& p) {
  proto::Diagnostic diagnostic{doc.range(p.at),
                               p.severity == Severity::Error ? proto::DiagnosticSeverity::Error
                                                             : proto::DiagnosticSeverity::Warning,
                               doc.analysis.status(), p.message, {}};
  // The expected tokens go beside the message as related information, at the same range as the
  // problem.
  if (!p.expected.empty())
    diagnostic.relatedInformation.push_back({{doc.uri(p.at.file), diagnostic.range}, expected_text(p.expected)});
  return diagnostic;
}

std::map<std::string, std::vector<proto::Diagnostic>> diagnostics_by_uri(const OpenDocument& doc) {
  const Analysis& a = doc.analysis;
  std::map<std::string, std::vector<proto::Diagnostic>> out;
  // Indexing creates the entry even without problems. The empty list that is then published clears
  // the diagnostics the client still shows for the document.
  out[doc.document.uri];
  for (const Problem& p : a.problems()) {
    const std::string uri = doc.uri(p.at.file);
    proto::Diagnostic diagnostic = diagnostic_of(doc, p);
    if (p.include_line) {
      // the include line of the document shows what went wrong in the file it includes
      proto::Diagnostic copy = diagnostic;
      // File 0 is the document itself; a span without a column covers the whole include line.
      copy.range = doc.range(Span{0, *p.include_line, std::nullopt, 0});
      const std::string& file = a.files()[static_cast<std::size_t>(p.at.file)].name;
      // This assignment replaces the expected tokens in the copy with a pointer to the real place;
      // the diagnostic under the included file's URI keeps them.
      copy.relatedInformation = {{{uri, diagnostic.range}, "in " + file}};
      out[doc.document.uri].push_back(std::move(copy));
    }
    // Moved only here, since the copy above still reads the diagnostic and its range.
    out[uri].push_back(std::move(diagnostic));
  }
  return out;
}

}  // namespace rul_lsp
