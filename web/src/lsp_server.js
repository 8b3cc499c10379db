// rul-lsp's WebAssembly module as an object that takes one message body at a time and sends
// the bodies of its answers and notifications, as the console server reads and writes them
// framed. Used by the page's server worker and by the tests under node.

// factory: the module's factory (createRulLsp); wasm: its compiled WebAssembly.Module;
// send(body): takes each outgoing message body, a string.
export async function startServer(factory, wasm, send) {
  const module = await factory({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(wasm, imports).then((i) => receive(i, wasm));
      return {};
    },
    onMessage: send,
    print: () => {},
    printErr: () => {},
  });
  const server = module._rul_lsp_start();
  const encoder = new TextEncoder();
  return {
    // With moreWaiting the analysis of changed documents waits for the next message.
    // Returns -1 while the server runs, else its exit status.
    handle(body, moreWaiting = false) {
      const bytes = encoder.encode(body);
      const at = module._malloc(Math.max(bytes.length, 1));
      // read after the allocation, which may have grown the memory
      module.HEAPU8.set(bytes, at);
      try {
        return module._rul_lsp_handle(server, at, bytes.length, moreWaiting ? 1 : 0);
      } finally {
        module._free(at);
      }
    },
  };
}
