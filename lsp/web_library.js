// The page's side of rul-lsp's WebAssembly module (web_main.cpp): each outgoing message body
// goes to Module.onMessage as a string.
mergeInto(LibraryManager.library, {
  rul_lsp_send: function (body, size) {
    Module.onMessage(UTF8ToString(body, size));
  },
});
