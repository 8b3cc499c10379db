// The page's end of the language server in its worker (lsp_worker.js), as the transport of
// @codemirror/lsp-client: one JSON-RPC message per postMessage either way. A server that
// stops (the worker's error) or hangs (no answer to a request within timeoutMs) is ended and
// a new one started, given the client's initialize again and the documents as they are now;
// the client's requests that were waiting are answered with an error, and the editor is told
// once for each restart.

const RequestFailed = -32803;
const Warning = 2;

// A document's text as its lines, so that an edit costs the lines it touches: a pasted text
// of megabytes would otherwise be searched for line ends at every key typed after it.
class Lines {
  constructor(text) {
    this.lines = text.split("\n");
  }

  // The line and UTF-16 column of an LSP position, counted in the agreed encoding's units; a
  // position past the end is the end.
  place({ line, character }, encoding) {
    if (line >= this.lines.length) return [this.lines.length - 1, this.lines.at(-1).length];
    const text = this.lines[line];
    if (encoding === "utf-16") return [line, Math.min(character, text.length)];
    let at = 0;
    for (let units = 0; at < text.length && units < character; ) {
      const code = text.codePointAt(at);
      units += encoding === "utf-32" ? 1 : code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
      at += code > 0xffff ? 2 : 1;
    }
    return [line, at];
  }

  replace({ start, end }, text, encoding) {
    let [from, to] = [this.place(start, encoding), this.place(end, encoding)];
    if (to[0] < from[0] || (to[0] === from[0] && to[1] < from[1])) [from, to] = [to, from];
    const lines = (this.lines[from[0]].slice(0, from[1]) + text + this.lines[to[0]].slice(to[1])).split("\n");
    // a spread of many lines would pass the engine's limit on a call's arguments
    if (lines.length < 1000) this.lines.splice(from[0], to[0] - from[0] + 1, ...lines);
    else this.lines = this.lines.slice(0, from[0]).concat(lines, this.lines.slice(to[0] + 1));
  }

  toString() {
    return this.lines.join("\n");
  }
}

export class WorkerTransport {
  // createWorker(): a new worker running lsp_worker.js, its module sent; onRestart(reason):
  // called at each restart, beside the message the editor shows; after maxRestarts restarts
  // with no answer between them the server is left stopped.
  constructor({ createWorker, timeoutMs = 5000, maxRestarts = 3, onRestart = () => {} }) {
    this.createWorker = createWorker;
    this.timeoutMs = timeoutMs;
    this.maxRestarts = maxRestarts;
    this.onRestart = onRestart;
    this.handlers = [];
    this.pending = new Map(); // the client's request id -> its timer
    this.documents = new Map(); // uri -> { languageId, version, text: Lines }
    this.initialize = null; // the client's initialize request and initialized notification
    this.initialized = null;
    this.encoding = "utf-16";
    this.restarts = 0;
    this.replayId = 0;
    this.stopped = null;
    this.start();
  }

  subscribe(handler) {
    this.handlers.push(handler);
  }

  unsubscribe(handler) {
    this.handlers = this.handlers.filter((h) => h !== handler);
  }

  send(message) {
    if (this.stopped) throw new Error(this.stopped);
    const m = JSON.parse(message);
    if (m.method === "initialize") this.initialize = m;
    else if (m.method === "initialized") this.initialized = message;
    else if (m.method === "exit") this.exiting = true;
    this.track(m);
    if (m.id !== undefined && m.method) this.wait(m.id, m.method);
    this.worker.postMessage(message);
  }

  // The documents as the server has them, to open them again in a new server.
  track({ method, params }) {
    if (method === "textDocument/didOpen") {
      const { uri, languageId, version, text } = params.textDocument;
      this.documents.set(uri, { languageId, version, text: new Lines(text) });
    } else if (method === "textDocument/didClose") {
      this.documents.delete(params.textDocument.uri);
    } else if (method === "textDocument/didChange") {
      const d = this.documents.get(params.textDocument.uri);
      if (!d) return;
      for (const change of params.contentChanges) {
        if (change.range) d.text.replace(change.range, change.text, this.encoding);
        else d.text = new Lines(change.text);
      }
      d.version = params.textDocument.version ?? d.version + 1;
    }
  }

  wait(id, method) {
    const timer = setTimeout(
      () => this.restart(`it did not answer ${method} within ${this.timeoutMs / 1000} s`),
      this.timeoutMs,
    );
    this.pending.set(id, timer);
  }

  start() {
    this.worker = this.createWorker();
    this.worker.onmessage = ({ data }) => this.receive(data);
    this.worker.onerror = (event) => {
      event.preventDefault?.();
      this.restart(event.message || "it stopped");
    };
  }

  receive(data) {
    if (typeof data !== "string") {
      // the server ended; a new one is started only if the client did not ask for it
      if (data?.exited !== undefined && !this.exiting) this.restart("it ended");
      return;
    }
    const m = JSON.parse(data);
    if (m.id !== undefined && !m.method) {
      if (typeof m.id === "string" && m.id.startsWith("restart-")) {
        if (m.result?.capabilities?.positionEncoding)
          this.encoding = m.result.capabilities.positionEncoding;
        return;
      }
      const timer = this.pending.get(m.id);
      if (timer !== undefined) {
        clearTimeout(timer);
        this.pending.delete(m.id);
        this.restarts = 0;
      }
      if (m.result?.capabilities) this.encoding = m.result.capabilities.positionEncoding ?? "utf-16";
    }
    this.deliver(data);
  }

  deliver(message) {
    for (const handler of this.handlers) handler(message);
  }

  notifyEditor(message) {
    this.deliver(JSON.stringify({ jsonrpc: "2.0", method: "window/showMessage", params: { type: Warning, message } }));
  }

  restart(reason) {
    if (this.stopped) return;
    this.worker.terminate();
    for (const [id, timer] of this.pending) {
      clearTimeout(timer);
      this.deliver(JSON.stringify({
        jsonrpc: "2.0", id, error: { code: RequestFailed, message: `The language server stopped: ${reason}` },
      }));
    }
    this.pending.clear();
    if (this.restarts >= this.maxRestarts) {
      this.stopped = `The language server stopped (${reason}) and was not started again`;
      this.worker = null;
      this.notifyEditor(this.stopped);
      return;
    }
    this.restarts++;
    this.start();
    if (this.initialize) {
      const id = `restart-${++this.replayId}`;
      this.worker.postMessage(JSON.stringify({ ...this.initialize, id }));
      this.wait(id, "initialize");
      if (this.initialized) this.worker.postMessage(this.initialized);
      for (const [uri, { languageId, version, text }] of this.documents) {
        this.worker.postMessage(JSON.stringify({
          jsonrpc: "2.0", method: "textDocument/didOpen",
          params: { textDocument: { uri, languageId, version, text: text.toString() } },
        }));
      }
    }
    this.notifyEditor(`The language server stopped (${reason}) and was started again`);
    this.onRestart(reason);
  }
}

// Loads what a server worker needs once, so that a worker started later needs no network:
// its script with rul-lsp.js before it, and the compiled module. Resolves to a createWorker
// for WorkerTransport.
export async function loadServerWorker(base = "") {
  const fetched = async (name) => {
    const response = await fetch(base + name);
    if (!response.ok) throw new Error(`cannot load ${name}: ${response.status}`);
    return response;
  };
  const [serverJs, workerJs, module] = await Promise.all([
    fetched("rul-lsp.js").then((r) => r.text()),
    fetched("lsp_worker.js").then((r) => r.text()),
    fetched("rul-lsp.wasm").then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)),
  ]);
  const url = URL.createObjectURL(new Blob([serverJs, ";\n", workerJs], { type: "text/javascript" }));
  return () => {
    const worker = new Worker(url);
    worker.postMessage({ module });
    return worker;
  };
}
