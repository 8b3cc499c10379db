// The page's language server: the WebAssembly rul-lsp answers each scenario's messages as the
// console server does, and the page's transport starts a new server when one stops or hangs,
// with the documents as they are.
//   node lsp.test.mjs <wasm build> <console build>
// Exits with status 77 (skipped) when the console server is not built.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import { Worker } from "node:worker_threads";

const [wasmBuild, consoleBuild] = process.argv.slice(2);
const consoleServer = path.join(consoleBuild, "rul-lsp");
if (!fs.existsSync(consoleServer)) {
  console.log(`SKIPPED: no console rul-lsp in ${consoleBuild} (build the default preset)`);
  process.exit(77);
}

const here = path.dirname(fileURLToPath(import.meta.url));
const source = (name) => pathToFileURL(path.join(here, "../../web/src", name)).href;
const { startServer } = await import(source("lsp_server.js"));
const { WorkerTransport } = await import(source("lsp_transport.js"));
const require = createRequire(import.meta.url);
const factory = require(path.join(wasmBuild, "rul-lsp.js"));
// each instance of the module listens on the process, as a program under node does
process.setMaxListeners(0);
const wasm = await WebAssembly.compile(fs.readFileSync(path.join(wasmBuild, "rul-lsp.wasm")));

// A folder that is not there: neither server finds a file on disk.
const root = "file:///rul-page-nowhere";
const uri = (name) => `${root}/${name}`;
const at = (line, character) => ({ line, character });
const doc = (name) => ({ textDocument: { uri: uri(name) } });

const initialize = {
  method: "initialize",
  params: {
    processId: null,
    rootUri: root,
    capabilities: {
      textDocument: {
        hover: { contentFormat: ["markdown", "plaintext"] },
        completion: { completionItem: { snippetSupport: true } },
        documentSymbol: { hierarchicalDocumentSymbolSupport: true },
        rename: { prepareSupport: true },
      },
    },
  },
};
const initialized = { method: "initialized", params: {} };
const open = (name, text, version = 1) => ({
  method: "textDocument/didOpen",
  params: { textDocument: { uri: uri(name), languageId: "rul", version, text } },
});
const change = (name, version, contentChanges) => ({
  method: "textDocument/didChange",
  params: { textDocument: { uri: uri(name), version }, contentChanges },
});
// A request, numbered when the scenario is sent; failing: an error is the right answer.
const request = (method, params, failing = false) => ({ request: true, method, params, failing });
const started = (...messages) => [request(initialize.method, initialize.params), initialized, ...messages];

const hover = `include names.inc
variable a;
variable (5) b;
timer t;
alias when = "if";
macro flash(string lamp, number times) { transmit_x10(lamp, times); }
when (b = 1 && t = 2 && day_of_week = Saturday) { a = PORCH; flash("A/21", 2); }
`;
const main = "include names.inc\nif (visitors = 1) module_point(PORCH, 2, Turns_on);\n"
  + "if (month = 2) visitors = PORCH;\n";

// The protocol test's scenarios, each a list of messages; an include file is an open document.
const scenarios = {
  "diagnostics, then the fix as an edit of a range": started(
    open("porch.rul", "variable x;\nif (hall = 1) x = 2;\n"),
    change("porch.rul", 2, [{ range: { start: at(1, 0), end: at(1, 0) }, text: "variable hall;\n" }]),
  ),
  "warnings and a parse error": started(
    open("spare.rul", "variable spare;\nconstant Friday = 6;\nif (day_of_week = Friday) send_page(1);\n"),
    open("semicolon.rul", "if (month = 1) send_page(1)\nif (month = 2) send_page(2);\n"),
  ),
  "an error in an open include file, and an include that is not there": started(
    open("lib/names.inc", "constant PORCH = 1;\nif (hall = 1) send_page(2);\n"),
    open("main.rul", "# the house\ninclude lib/names.inc\nif (month = 1) send_page(1);\n"),
    open("lost.rul", "include missing.inc\nif (month = 1) send_page(1);\n"),
  ),
  "hover on statement words and declared names": started(
    open("names.inc", "constant PORCH = 7;\n"),
    open("hover.rul", hover),
    ...[1, 6, 15, 17, 40, 56, 63].map((c) =>
      request("textDocument/hover", { ...doc("hover.rul"), position: at(6, c) })),
  ),
  "completion and signature help": started(
    open("complete.rul", "variable level;\ntimer t;\nmacro beep() { send_page(1); }\nif (level = 1) \n"
      + "macro flash(string lamp, number times) { transmit_x10(lamp, times); }\n"
      + 'if (month = 1) { transmit_x10("A", Dim, 2); flash("B/21", 3); }\n'),
    request("textDocument/completion", { ...doc("complete.rul"), position: at(3, 15) }),
    request("textDocument/completion", { ...doc("complete.rul"), position: at(3, 4) }),
    request("textDocument/signatureHelp", { ...doc("complete.rul"), position: at(5, 37) }),
    request("textDocument/signatureHelp", { ...doc("complete.rul"), position: at(5, 58) }),
  ),
  "definition, references and rename across an include file": started(
    open("names.inc", "# names\nconstant PORCH = 1;\nvariable visitors;\n"),
    open("main.rul", main),
    request("textDocument/definition", { ...doc("main.rul"), position: at(1, 32) }),
    request("textDocument/references",
      { ...doc("main.rul"), position: at(1, 5), context: { includeDeclaration: true } }),
    request("textDocument/prepareRename", { ...doc("main.rul"), position: at(1, 5) }),
    request("textDocument/rename", { ...doc("main.rul"), position: at(1, 5), newName: "guests" }),
    request("textDocument/rename",
      { ...doc("main.rul"), position: at(1, 44), newName: "Samedi" }, true),
  ),
  "outline, semantic tokens and the record budget": started(
    open("symbols.rul", 'variable a;\nvariable (5) b;\ntimer t;\nalias on = "x10_quick_on";\n'
      + "macro m(number n) { send_page(n); }\nif (a = 1 && b = 2) { m(1); t = 10; }\n"
      + 'if (month = 3) on("A/2");\n'),
    request("textDocument/documentSymbol", doc("symbols.rul")),
    request("textDocument/semanticTokens/full", doc("symbols.rul")),
    request("textDocument/inlayHint",
      { ...doc("symbols.rul"), range: { start: at(0, 0), end: at(7, 0) } }),
  ),
  "a program too long, a NUL, an include of itself and 5 MB": started(
    open("long.rul", "if (month = 1) send_page(1);\n".repeat(1024)),
    open("nul.rul", "\0if (month = 1) send_page(1);\n"),
    open("self.rul", "include self.rul\nif (month = 1) send_page(1);\n"),
    open("big.rul", "if (month = 1) send_page(1);\n" + `# ${"x".repeat(98)}\n`.repeat(50000)),
    request("textDocument/hover", { ...doc("big.rul"), position: at(0, 17) }),
  ),
  "malformed messages and unknown methods": started(
    '{"jsonrpc":"2.0","id":900,"method":',
    { method: "tarsel/unknownNotification", params: {} },
    request("tarsel/unknownRequest", {}, true),
    request("textDocument/hover", { ...doc("closed.rul"), position: at(0, 0) }, true),
  ),
  "a request before initialize": [
    request("textDocument/hover", { ...doc("a.rul"), position: at(0, 0) }, true),
    request(initialize.method, initialize.params),
    open("a.rul", "if (hall = 1) send_page(1);\n"),
  ],
};

// The bodies of a scenario, its requests numbered, ending with shutdown and exit (or with
// exit alone).
function bodies(messages, { shutdown = true } = {}) {
  let id = 0;
  const all = shutdown ? [...messages, request("shutdown", null)] : messages;
  return [...all, { method: "exit" }].map((m) => {
    if (typeof m === "string") return m;
    const { request: isRequest, failing, ...rest } = m;
    return JSON.stringify({ jsonrpc: "2.0", ...(isRequest ? { id: ++id } : {}), ...rest });
  });
}

function framed(body) {
  return `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`;
}

function unframed(bytes) {
  const out = [];
  for (let at = 0; at < bytes.length; ) {
    const end = bytes.indexOf("\r\n\r\n", at);
    const length = Number(/Content-Length: (\d+)/i.exec(bytes.subarray(at, end).toString())[1]);
    out.push(bytes.subarray(end + 4, end + 4 + length).toString());
    at = end + 4 + length;
  }
  return out;
}

function runConsole(all) {
  return new Promise((resolve, reject) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "web-lsp-"));
    const child = spawn(consoleServer, [], { cwd: dir, stdio: ["pipe", "pipe", "ignore"] });
    const chunks = [];
    child.stdout.on("data", (c) => chunks.push(c));
    child.on("error", reject);
    child.on("close", (status) => {
      fs.rmSync(dir, { recursive: true, force: true });
      resolve({ status, messages: unframed(Buffer.concat(chunks)) });
    });
    child.stdin.end(all.map(framed).join(""));
  });
}

async function runWasm(all) {
  const messages = [];
  const server = await startServer(factory, wasm, (body) => messages.push(body));
  let status = -1;
  for (const body of all) if (status < 0) status = server.handle(body);
  return { status, messages };
}

// What an editor is left with: each answer by its request, the diagnostics last published
// for each document, and the log.
function outcome(messages) {
  const answers = [];
  const diagnostics = {};
  const log = [];
  for (const body of messages) {
    const m = JSON.parse(body);
    if (m.method === "textDocument/publishDiagnostics") diagnostics[m.params.uri] = m.params.diagnostics;
    else if (m.method) log.push(m);
    else answers.push(m);
  }
  answers.sort((a, b) => (a.id ?? 0) - (b.id ?? 0));
  return { answers, diagnostics, log };
}

for (const [name, messages] of Object.entries(scenarios)) {
  test(`the page's server answers as the console one: ${name}`, async () => {
    const all = bodies(messages);
    const [want, got] = await Promise.all([runConsole(all), runWasm(all)]);
    assert.equal(got.status, want.status);
    const expected = outcome(want.messages);
    assert.deepEqual(outcome(got.messages), expected);
    // the scenario asks what it means to: answers where the console server has them
    const failing = new Set();
    messages.filter((m) => m.request).forEach((m, i) => m.failing && failing.add(i + 1));
    for (const answer of expected.answers) {
      if (answer.id === null) continue;
      assert.equal(Boolean(answer.error), failing.has(answer.id), `request ${answer.id}: ${JSON.stringify(answer)}`);
    }
  });
}

test("the page's server ends as the console one: exit with and without shutdown", async () => {
  for (const shutdown of [true, false]) {
    const all = bodies(started(), { shutdown });
    const [want, got] = await Promise.all([runConsole(all), runWasm(all)]);
    assert.equal(want.status, shutdown ? 0 : 1);
    assert.equal(got.status, want.status);
  }
});

// A worker of the page's server, as the page starts it: lsp_worker.js in a thread of its own
// with the module's factory on self, spoken to as the page speaks to a worker. One that hangs
// takes messages and never answers.
const shim = `
const { parentPort, workerData } = require("node:worker_threads");
globalThis.self = globalThis;
globalThis.createRulLsp = require(workerData.factory);
globalThis.postMessage = (data) => parentPort.postMessage(data);
globalThis.close = () => process.exit(0);
const early = [];
let loaded = false;
parentPort.on("message", (data) => {
  if (workerData.hang) return;
  if (loaded) self.onmessage({ data });
  else early.push(data);
});
import(workerData.script).then(() => {
  loaded = true;
  for (const data of early) self.onmessage({ data });
});
`;
function serverWorker({ hang = false } = {}) {
  const thread = new Worker(shim, {
    eval: true,
    workerData: { hang, factory: path.join(wasmBuild, "rul-lsp.js"), script: source("lsp_worker.js") },
  });
  const worker = {
    onmessage: null,
    onerror: null,
    postMessage: (data) => thread.postMessage(data),
    terminate: () => thread.terminate(),
  };
  thread.on("message", (data) => worker.onmessage?.({ data }));
  thread.on("error", (error) => worker.onerror?.({ message: String(error), preventDefault() {} }));
  return worker;
}
const moduleSent = (worker) => {
  worker.postMessage({ module: wasm });
  return worker;
};

// A client of a transport: its messages in order, and a way to wait for one.
function client(transport) {
  const received = [];
  const waiters = [];
  transport.subscribe((body) => {
    const m = JSON.parse(body);
    received.push(m);
    for (const w of waiters.splice(0)) if (!w(m)) waiters.push(w);
  });
  let id = 0;
  return {
    received,
    next(accept) {
      const seen = received.find(accept);
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve) => waiters.push((m) => accept(m) && (resolve(m), true)));
    },
    request(method, params) {
      const n = ++id;
      transport.send(JSON.stringify({ jsonrpc: "2.0", id: n, method, params }));
      return this.next((m) => m.id === n && !m.method);
    },
    notify(m) {
      transport.send(JSON.stringify({ jsonrpc: "2.0", ...m }));
    },
  };
}

const hoverText = (answer) => JSON.stringify(answer.result?.contents ?? null);
const restartNotices = (c) => c.received.filter((m) => m.method === "window/showMessage");

test("a server that hangs is started again with the documents as edited, and says so once", async () => {
  // the first worker hangs; those after it answer
  let made = 0;
  const createWorker = () => moduleSent(serverWorker({ hang: made++ === 0 }));
  const restarts = [];
  const transport = new WorkerTransport({ createWorker, timeoutMs: 500, onRestart: (r) => restarts.push(r) });
  const c = client(transport);
  const init = c.request(initialize.method, initialize.params);
  c.notify(initialized);
  // an edit after é, whose UTF-16 column is not its byte column
  c.notify(open("porch.rul", "# café x\nvariable x;\n"));
  c.notify(change("porch.rul", 2, [{ range: { start: at(0, 7), end: at(0, 8) }, text: "\ntimer t;" }]));
  // then one across two lines that puts many in their place
  const many = Array.from({ length: 1200 }, (_, i) => `constant y${i} = 1;\n`).join("");
  c.notify(change("porch.rul", 3, [{ range: { start: at(1, 6), end: at(2, 9) }, text: `t;\n${many}variable ` }]));
  const answer = await init;
  assert.equal(answer.error?.code, -32803, "the waiting request fails");
  assert.equal(restarts.length, 1);
  assert.match(restarts[0], /initialize/);
  // the new server has the document as edited: "# café ", "timer t;", "constant y0 = 1;" to
  // "constant y1199 = 1;", "variable x;"
  const { result } = await c.request("textDocument/documentSymbol", doc("porch.rul"));
  const ys = Array.from({ length: 1200 }, (_, i) => [`y${i}`, i + 2]);
  assert.deepEqual(result.map((s) => [s.name, s.range.start.line]), [["t", 1], ...ys, ["x", 1202]]);
  assert.equal(restartNotices(c).length, 1);
  transport.worker.terminate();
});

test("a server that stops is started again; one that keeps stopping is left stopped", async () => {
  const workers = [];
  const createWorker = () => {
    workers.push(serverWorker());
    return moduleSent(workers.at(-1));
  };
  const transport = new WorkerTransport({ createWorker, timeoutMs: 5000, maxRestarts: 2 });
  const c = client(transport);
  await c.request(initialize.method, initialize.params);
  c.notify(initialized);
  c.notify(open("a.rul", "variable x;\nif (x = 1) x = 2;\n"));
  // a module that is none: the worker fails as one whose server traps does
  const stop = () => workers.at(-1).postMessage({ module: "none" });
  stop();
  await c.next((m) => m.method === "window/showMessage");
  const h = await c.request("textDocument/hover", { ...doc("a.rul"), position: at(1, 4) });
  assert.match(hoverText(h), /variable/i);
  for (let n = 2; n <= 4; n++) {
    stop();
    await c.next((m) => m.method === "window/showMessage" && restartNotices(c).length === n);
  }
  assert.equal(workers.length, 4, "a restart after each stop but the last");
  assert.match(restartNotices(c)[3].params.message, /not started again/);
  assert.throws(() => c.notify(initialized));
});
