// The page's side of the worker that runs rulc and ruld. A run that takes too long ends the
// worker, and the next run starts a new one, so the page never waits for ever.

async function fetched(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`cannot load ${url}: ${response.status}`);
  return response;
}

// Everything a worker needs, loaded once with the page, so that a worker started later
// needs no network: its script, the tools' scripts before it, and the compiled modules.
async function loadWorkerParts() {
  const [worker, rulcJs, ruldJs, rulc, ruld] = await Promise.all([
    fetched("worker.js").then((r) => r.text()),
    fetched("rulc.js").then((r) => r.text()),
    fetched("ruld.js").then((r) => r.text()),
    fetched("rulc.wasm").then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)),
    fetched("ruld.wasm").then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)),
  ]);
  const script = new Blob([rulcJs, ";\n", ruldJs, ";\n", worker], { type: "text/javascript" });
  return { url: URL.createObjectURL(script), modules: { rulc, ruld } };
}

export class Tools {
  constructor({ timeoutMs = 30000 } = {}) {
    this.timeoutMs = timeoutMs;
    this.nextId = 1;
    this.waiting = new Map();
    this.sent = new Map();
    this.parts = loadWorkerParts();
    this.start();
  }

  start() {
    this.worker = null;
    this.ready = this.parts.then((parts) => {
      this.worker = new Worker(parts.url);
      this.listen();
      this.worker.postMessage({ modules: parts.modules });
    });
  }

  listen() {
    this.worker.onmessage = ({ data }) => {
      const job = this.waiting.get(data.id);
      if (!job) return;
      this.waiting.delete(data.id);
      clearTimeout(job.timer);
      if (data.error) job.reject(new Error(data.error));
      else job.resolve(data);
    };
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.restart(new Error(event.message || "the tools could not be loaded"));
    };
  }

  restart(error) {
    this.worker?.terminate();
    for (const job of this.waiting.values()) {
      clearTimeout(job.timer);
      job.reject(error);
    }
    this.waiting.clear();
    this.sent.clear();
    this.start();
  }

  // tool: "rulc" or "ruld"; files: name -> string or Uint8Array, the whole folder of the run,
  // of which the worker is sent only what changed since the last run in that folder.
  // Resolves to the status, the bytes of standard output and standard error, and the files of
  // the run's folder.
  run(tool, args, files, folder = tool) {
    const id = this.nextId++;
    if (!this.sent.has(folder)) this.sent.set(folder, new Map());
    const sent = this.sent.get(folder);
    const changed = {};
    for (const [name, data] of Object.entries(files)) {
      if (sent.get(name) !== data) changed[name] = data;
      sent.set(name, data);
    }
    for (const name of [...sent.keys()]) if (!(name in files)) sent.delete(name);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(
        () => this.restart(new Error(`${tool} stopped after ${this.timeoutMs / 1000} s`)),
        this.timeoutMs,
      );
      this.waiting.set(id, { resolve, reject, timer });
      this.ready.then(
        () => this.worker.postMessage({ id, tool, args, folder, changed, names: Object.keys(files) }),
        (error) => this.restart(error),
      );
    });
  }
}
