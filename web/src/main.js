// The page: rule files in tabs, compiled by rulc and listed by ruld in a worker, the messages
// on their lines, the downloads, and an image opened from disk read back as a listing and as
// source. The work is kept in the browser's local storage.
import { basicSetup } from "codemirror";
import { Compartment, EditorState, Prec, StateEffect, StateField } from "@codemirror/state";
import { HighlightStyle, syntaxHighlighting } from "@codemirror/language";
import { tags } from "@lezer/highlight";
import { Decoration, EditorView, ViewPlugin, keymap, tooltips } from "@codemirror/view";
import { lintGutter, setDiagnostics } from "@codemirror/lint";
import {
  LSPClient, findReferencesKeymap, hoverTooltips, jumpToDefinitionKeymap, renameKeymap, serverCompletion, signatureHelp,
} from "@codemirror/lsp-client";
import examples from "examples.json";
import { kEndOfProgramCode, kEndOfProgramSubcode, kInstructionSize, kRecordCount, kRecordSize } from "image_constants.js";
import { rulLanguage } from "./highlight.js";
import { LinesView } from "./lines_view.js";
import { WorkerTransport, loadServerWorker } from "./lsp_transport.js";
import { OutlinePanel } from "./outline_panel.js";
import { PageWorkspace, nameOf, uriOf } from "./page_workspace.js";
import { SemanticColouring, semanticColouring } from "./semantic_colouring.js";
import { SHARE_LIMIT, sessionOf, shareFragment, zipOf } from "./session_files.js";
import { Tools } from "./tools_client.js";

const STORAGE_KEY = "tarsel-rul-page";
// The program image: its records, the end of program a record whose subcode byte and code
// byte are those of common/constants.h (docs/listing.md).
const RECORDS = kRecordCount;
const RECORD_SIZE = kRecordSize;
const IMAGE_SIZE = RECORDS * RECORD_SIZE;

const $ = (id) => document.getElementById(id);
const utf8 = new TextDecoder();
const tools = new Tools();

const rulcOptions = ["n", "m", "w"];
const ruldOptions = ["a", "b", "c", "l", "m", "n", "o"];

// ---- the work, as kept between visits

function defaultWork() {
  const work = { files: [], main: "", active: "", rulc: {}, ruld: {}, keepNumbers: true, live: true };
  loadExampleInto(work, "porch.rul");
  return work;
}

// What was last written, so that an unchanged work is not written again: writing a large
// program's files takes time, and would put back what the browser's storage was cleared of.
let lastSaved = null;

// A work too large for the local storage is kept in the browser's database instead, and the
// local storage says so.
const IN_DATABASE = '{"inDatabase":true}';

function database(mode, use) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(STORAGE_KEY, 1);
    open.onupgradeneeded = () => open.result.createObjectStore("work");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const done = open.result.transaction("work", mode);
      const request = use(done.objectStore("work"));
      done.oncomplete = () => resolve(request.result);
      done.onerror = () => reject(done.error);
    };
  });
}

function workOf(stored) {
  try {
    const saved = JSON.parse(stored);
    if (saved && Array.isArray(saved.files) && saved.files.length > 0) {
      lastSaved = stored;
      for (const [key, value] of Object.entries({ rulc: {}, ruld: {}, keepNumbers: true, live: true })) saved[key] ??= value;
      return saved;
    }
  } catch {
    // a damaged entry starts the page afresh
  }
  return null;
}

// The work kept, or null when it is in the database (which start() reads).
function loadWork() {
  const stored = localStorage.getItem(STORAGE_KEY);
  if (stored === IN_DATABASE) return null;
  return workOf(stored) ?? defaultWork();
}

let work = loadWork();
let saveTimer = null;

function saveSoon() {
  clearTimeout(saveTimer);
  saveTimer = setTimeout(saveNow, 300);
}

function saveNow() {
  clearTimeout(saveTimer);
  for (const file of work.files) if (states.has(file.name)) file.text = textOf(file.name);
  const saved = JSON.stringify(work);
  if (saved === lastSaved) return;
  try {
    localStorage.setItem(STORAGE_KEY, saved);
    lastSaved = saved;
    $("storage-note").replaceChildren();
  } catch {
    database("readwrite", (store) => store.put(saved, "work"))
      .then(() => {
        localStorage.setItem(STORAGE_KEY, IN_DATABASE);
        lastSaved = saved;
        $("storage-note").replaceChildren();
      })
      .catch(() => {
        const download = document.createElement("button");
        download.textContent = "Download all";
        download.onclick = downloadAll;
        $("storage-note").replaceChildren("Too large to keep in this browser's storage: a reload would lose the latest changes. ", download);
      });
  }
}

window.addEventListener("pagehide", saveNow);

// ---- examples

function includesOf(text) {
  return [...text.matchAll(/(?:^|[\s;{}])include\s+(\S+)/g)].map((m) => m[1]);
}

function exampleFiles(name) {
  return [name, ...includesOf(examples[name])].filter((file) => file in examples);
}

function loadExampleInto(target, name) {
  for (const file of exampleFiles(name)) {
    const existing = target.files.find((f) => f.name === file);
    if (existing) existing.text = examples[file];
    else target.files.push({ name: file, text: examples[file] });
  }
  target.main = name;
  target.active = name;
}

// ---- editors, one state per tab

// The dark theme, while the system asks for one.
const darkQuery = window.matchMedia("(prefers-color-scheme: dark)");
const darkColours = HighlightStyle.define([
  { tag: [tags.controlKeyword, tags.definitionKeyword, tags.moduleKeyword], color: "#ff7b72" },
  { tag: tags.lineComment, color: "#98a1ab", fontStyle: "italic" },
  { tag: [tags.string, tags.special(tags.string)], color: "#a5d6ff" },
  { tag: tags.number, color: "#79c0ff" },
  { tag: [tags.function(tags.variableName), tags.constant(tags.variableName)], color: "#d2a8ff" },
  { tag: tags.invalid, color: "#ffa198" },
]);
const darkTheme = [
  EditorView.theme({
    "&": { color: "#ddd", backgroundColor: "#23262b" },
    ".cm-gutters": { backgroundColor: "#1f2227", color: "#98a1ab", borderColor: "#444" },
    ".cm-activeLine": { backgroundColor: "#2c3036" },
    ".cm-activeLineGutter": { backgroundColor: "#2c3036" },
    "&.cm-focused .cm-cursor": { borderLeftColor: "#eee" },
  }, { dark: true }),
  syntaxHighlighting(darkColours),
];
// the light colours, each dark enough on white for text of its size
const lightTheme = syntaxHighlighting(HighlightStyle.define([
  { tag: [tags.controlKeyword, tags.definitionKeyword, tags.moduleKeyword], color: "#8a1b9c" },
  { tag: tags.lineComment, color: "#6b5a1e", fontStyle: "italic" },
  { tag: [tags.string, tags.special(tags.string)], color: "#0b5f18" },
  { tag: tags.number, color: "#0b5a8c" },
  { tag: [tags.function(tags.variableName), tags.constant(tags.variableName)], color: "#1f4bb5" },
  { tag: tags.invalid, color: "#b00020" },
]));
const theme = new Compartment();
const themeOfNow = () => (darkQuery.matches ? darkTheme : lightTheme);
const themeNow = () => theme.of(themeOfNow());
darkQuery.addEventListener("change", () => {
  for (const [name, state] of states) states.set(name, state.update({ effects: theme.reconfigure(themeOfNow()) }).state);
  view?.dispatch({ effects: theme.reconfigure(themeOfNow()) });
});

const states = new Map();
let view;
// The tab whose live state is in the view, whatever work.active says meanwhile.
let shown = null;

function editorState(text, name) {
  return EditorState.create({
    doc: text,
    extensions: [
      basicSetup,
      rulLanguage,
      lintGutter(),
      // out of the editor's contained box, which would squeeze a tooltip near its edge over
      // the very word it is about
      tooltips({ parent: document.body }),
      visibleMarks,
      serverPlugin.of(client.plugin(uriOf(name))),
      ruleBudgets,
      semanticColouring,
      themeNow(),
      // a tab stop of its own, which the checkers of accessibility count as one
      EditorView.contentAttributes.of({ "aria-label": "Text of the file", tabindex: "0" }),
      Prec.highest(keymap.of([{ key: "Mod-Enter", run: () => (compile(), true) }])),
      // a file dropped on the text opens in a tab of its own (the page's drop), not in the text
      EditorView.domEventHandlers({ drop: (event) => event.dataTransfer?.files.length > 0 }),
      EditorView.updateListener.of((update) => {
        if (update.selectionSet || update.docChanged) setTimeout(() => followCursor(update.view.state));
        if (!update.docChanged) return;
        syncSoon();
        saveSoon();
        if (work.live) compileSoon();
      }),
    ],
  });
}

function syncStates() {
  for (const file of work.files) if (!states.has(file.name)) states.set(file.name, editorState(file.text, file.name));
  for (const name of [...states.keys()]) if (!work.files.some((f) => f.name === name)) states.delete(name);
  client.workspace.setTabs(work.files.map((f) => f.name));
}

// The shown tab's state lives in the view until another tab is shown.
function stateOf(name) {
  return view && name === shown ? view.state : states.get(name);
}

// The texts of the documents already read out, by document: a large file is read out once,
// not at every compile and save.
const texts = new WeakMap();

function textOf(name) {
  const doc = stateOf(name).doc;
  if (!texts.has(doc)) texts.set(doc, doc.toString());
  return texts.get(doc);
}

// The view holds the live state of the shown tab; the map gets it back before anything
// reads or replaces that tab's state.
function keepLive() {
  if (view && states.has(shown)) states.set(shown, view.state);
}

function showTab(name) {
  // the shown tab's edits reach the server as edits before its state leaves the view
  if (client.connected) client.sync();
  keepLive();
  work.active = name;
  const state = states.get(name);
  if (!view) view = new EditorView({ state, parent: $("editor") });
  else if (view.state !== state) view.setState(state);
  shown = name;
  renderTabs();
  saveSoon();
  fromServerSoon();
}

function setFileText(name, text) {
  states.set(name, editorState(text, name));
  if (view && shown === name) view.setState(states.get(name));
  syncSoon();
}

// The tabs of the files: one tab stop, the arrow keys, Home and End choose among them, F2
// renames and Delete closes the one chosen; a double-click renames, the cross closes.
function renderTabs() {
  const tabs = $("tabs");
  const focused = tabs.contains(document.activeElement);
  tabs.replaceChildren();
  for (const file of work.files) {
    const tab = document.createElement("button");
    const selected = file.name === work.active;
    tab.className = "tab";
    tab.setAttribute("role", "tab");
    tab.setAttribute("aria-selected", String(selected));
    tab.setAttribute("aria-controls", "editor");
    tab.setAttribute("aria-keyshortcuts", "F2 Delete");
    tab.tabIndex = selected ? 0 : -1;
    tab.dataset.name = file.name;
    tab.textContent = file.name;
    if (file.name === work.main) tab.append(" \u2605");
    tab.title = (file.name === work.main ? "the file compiled; " : "") + "F2 or a double-click renames";
    tab.onclick = () => showTab(file.name);
    tab.ondblclick = () => renameFile(file.name);
    if (work.files.length > 1) {
      const close = document.createElement("span");
      close.className = "close";
      close.textContent = "\u00d7";
      close.title = `close ${file.name} (Delete)`;
      close.setAttribute("aria-hidden", "true");
      close.onclick = (event) => {
        event.stopPropagation();
        removeFile(file.name);
      };
      tab.append(close);
    }
    tabs.append(tab);
  }
  if (focused) tabs.querySelector('[aria-selected="true"]')?.focus();
  $("close-file").disabled = work.files.length < 2;
  const main = $("main-file");
  main.replaceChildren();
  for (const file of work.files) main.append(new Option(file.name, file.name, false, file.name === work.main));
}

function uniqueName(wanted) {
  if (!work.files.some((f) => f.name === wanted)) return wanted;
  const dot = wanted.lastIndexOf(".");
  const [base, ext] = dot > 0 ? [wanted.slice(0, dot), wanted.slice(dot)] : [wanted, ""];
  for (let i = 2; ; i++) if (!work.files.some((f) => f.name === `${base}-${i}${ext}`)) return `${base}-${i}${ext}`;
}

// A name the tools can take as one file of their folder.
const validName = (name) => /^[^/\0]+$/.test(name) && name !== "." && name !== "..";

function addFile(name, text) {
  saveNow();
  const file = { name: uniqueName(name), text };
  work.files.push(file);
  syncStates();
  showTab(file.name);
  return file.name;
}

function onTabKey(event) {
  const names = work.files.map((f) => f.name);
  const at = names.indexOf(work.active);
  const to = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: names.length - 1 }[event.key];
  if (to !== undefined) {
    showTab(names[(to + names.length) % names.length]);
    $("tabs").querySelector('[aria-selected="true"]').focus();
  } else if (event.key === "F2") {
    renameFile(work.active);
  } else if (event.key === "Delete" && names.length > 1) {
    removeFile(work.active);
    $("tabs").querySelector('[aria-selected="true"]').focus();
  } else {
    return;
  }
  event.preventDefault();
}

function download(name, blob) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

function sessionFiles() {
  return work.files.map((f) => ({ name: f.name, text: textOf(f.name) }));
}

function downloadAll() {
  download(`${baseName(work.main)}-files.zip`, zipOf(sessionFiles()));
}

async function share() {
  const fragment = await shareFragment({ files: sessionFiles(), main: work.main });
  const link = location.href.replace(/#.*$/, "") + fragment;
  $("share-box").hidden = false;
  const note = $("share-note");
  note.replaceChildren();
  if (link.length > SHARE_LIMIT) {
    $("share-link").value = "";
    const button = document.createElement("button");
    button.textContent = "Download all";
    button.onclick = downloadAll;
    note.append(`Too long for a link (${link.length.toLocaleString("en")} characters; browsers take about ${SHARE_LIMIT.toLocaleString("en")}): `, button);
    return;
  }
  $("share-link").value = link;
  $("share-link").select();
  try {
    await navigator.clipboard.writeText(link);
    note.textContent = "Copied. It holds the files themselves; they go to whoever you send it to.";
  } catch {
    note.textContent = "Copy the link: it holds the files themselves; they go to whoever you send it to.";
  }
}

// The files of a shared link, in place of the open tabs (asked first if these hold text of
// their own); the link then leaves the address, so that a reload keeps later edits.
async function openShared() {
  let session;
  try {
    session = await sessionOf(location.hash);
  } catch {
    setStatus("The link's files are damaged: the link may have been cut short.", "failed", { status: "", runs });
  }
  history.replaceState(null, "", location.pathname + location.search);
  if (!session) return false;
  const same = (f) => session.files.some((g) => g.name === f.name && g.text === f.text) || examples[f.name] === f.text;
  if (!work.files.every(same) && !confirm("Open the link's files in place of the open tabs? Their text is lost unless downloaded first.")) return false;
  Object.assign(work, { files: session.files, main: session.main, active: session.main });
  return true;
}

function renameFile(name) {
  const wanted = prompt("Rename the file to", name)?.trim();
  if (!wanted || wanted === name) return;
  if (!validName(wanted) || work.files.some((f) => f.name === wanted)) {
    alert(`Cannot name the file "${wanted}".`);
    return;
  }
  saveNow();
  keepLive();
  work.files.find((f) => f.name === name).name = wanted;
  const moved = { effects: serverPlugin.reconfigure(client.plugin(uriOf(wanted))) };
  states.set(wanted, states.get(name).update(moved).state);
  states.delete(name);
  if (work.main === name) work.main = wanted;
  if (work.active === name) work.active = wanted;
  if (shown === name) {
    shown = wanted;
    view.setState(states.get(wanted));
  }
  serverMarks.delete(name);
  client.workspace.setTabs(work.files.map((f) => f.name));
  renderTabs();
  saveNow();
  compileSoon();
}

function removeFile(name) {
  saveNow();
  keepLive();
  work.files = work.files.filter((f) => f.name !== name);
  syncStates();
  if (work.main === name) work.main = work.files.find((f) => f.name.endsWith(".rul"))?.name ?? work.files[0].name;
  showTab(work.active === name ? work.main : work.active);
  compileSoon();
}

// ---- compiling

// The exit statuses in words (docs/diagnostics.md, "Exit statuses").
const STATUS_WORDS = {
  rulc: {
    0: "success", 1: "usage or parse error", 2: "source cannot be read", 3: "output file cannot be written",
    5: "includes nested too deep", 6: "include file cannot be read", 7: "macro calls nested too deep",
    10: "number out of range", 11: "undefined name", 12: "parameter name in use", 15: "program too long",
    20: "value not allowed", 21: "repeat count not allowed", 30: "numbers used up", 31: "number out of range or taken",
  },
  ruld: { 0: "success", 1: "usage error or unreadable image", 2: "image cannot be opened", 3: "output file cannot be written" },
};

function statusText(tool, status) {
  const words = STATUS_WORDS[tool][status];
  return `status ${status}` + (words ? `: ${words}` : "");
}

function optionArgs(options, letters) {
  return letters.filter((l) => options[l]).map((l) => `-${l}`);
}

function baseName(name) {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(0, dot) : name;
}

// Where rulc left its message of one line: "file(line): FATAL: text" or "file(line): WARNING:
// text", or null. Read without a regular expression: a large program gives 200,000 of them.
function diagnosticOf(text) {
  let at = text.indexOf("): WARNING: ");
  let severity = "warning";
  if (at < 0) {
    at = text.indexOf("): FATAL: ");
    severity = "error";
  }
  if (at < 0) return null;
  const open = text.lastIndexOf("(", at);
  const digits = text.slice(open + 1, at);
  if (open <= 0 || !/^\d+$/.test(digits)) return null;
  return { file: text.slice(0, open), line: Number(digits), severity, text };
}

// Lines of the messages read per step, between which the page draws and takes keys.
const LINES_PER_STEP = 20000;
const nextStep = () => new Promise((resolve) => setTimeout(resolve));

// The messages' lines, each with its diagnostic or null, read in steps.
async function readMessages(text) {
  const lines = text.split("\n");
  if (lines.at(-1) === "") lines.pop();
  if (lines.length > LINES_PER_STEP) await nextStep();
  const found = new Array(lines.length);
  for (let i = 0; i < lines.length; i++) {
    if (i > 0 && i % LINES_PER_STEP === 0) await nextStep();
    found[i] = diagnosticOf(lines[i]);
  }
  return { text, lines, found };
}

// The marks of the last compile, by file. Only those near the lines in view are handed to
// the editor: a mark of each of 200,000 warnings would take the editor seconds.
let marksByFile = new Map();
const MARK_MARGIN = 200;

function marksNear(view, file) {
  const doc = view.state.doc;
  const first = doc.lineAt(view.viewport.from).number - MARK_MARGIN;
  const last = doc.lineAt(view.viewport.to).number + MARK_MARGIN;
  const marks = [];
  // the server's marks, on their tokens, once it has given some for the file
  const server = serverMarks.get(file);
  if (server) {
    const at = ({ line, character }) => {
      if (line >= doc.lines) return doc.length;
      const l = doc.line(line + 1);
      return Math.min(l.from + character, l.to);
    };
    for (const d of server) {
      if (d.range.start.line + 1 < first || d.range.start.line + 1 > last) continue;
      const from = at(d.range.start);
      marks.push({ from, to: Math.max(from, at(d.range.end)), severity: SEVERITIES[d.severity ?? 1], message: d.message });
    }
    return marks;
  }
  for (const d of marksByFile.get(file) ?? []) {
    if (d.line < first || d.line > last) continue;
    // a message at the end of the text may name the line after the last one
    const line = doc.line(Math.min(Math.max(d.line, 1), doc.lines));
    marks.push({ from: line.from, to: line.to, severity: d.severity, message: d.text });
  }
  return marks;
}

// Hands the editor the marks near its lines in view whenever the marks or the view move
// (out of the update that reports it, which may not start another).
const visibleMarks = ViewPlugin.fromClass(
  class {
    constructor(view) {
      this.range = null;
      this.refresh(view);
    }
    update(update) {
      if (!update.viewportChanged) return;
      const doc = update.state.doc;
      const [from, to] = [doc.lineAt(update.view.viewport.from).number, doc.lineAt(update.view.viewport.to).number];
      if (!this.range || from < this.range[0] || to > this.range[1]) this.refresh(update.view);
    }
    refresh(view) {
      if (this.timer) return;
      this.timer = setTimeout(() => {
        this.timer = null;
        if (!view.dom.isConnected) return;
        const doc = view.state.doc;
        this.range = [doc.lineAt(view.viewport.from).number - MARK_MARGIN / 2,
                      doc.lineAt(view.viewport.to).number + MARK_MARGIN / 2];
        view.dispatch(setDiagnostics(view.state, marksNear(view, shown)));
      });
    }
    destroy() {
      clearTimeout(this.timer);
    }
  },
);

function markDiagnostics(found) {
  marksByFile = new Map();
  for (const d of found) {
    if (!d) continue;
    if (!marksByFile.has(d.file)) marksByFile.set(d.file, []);
    marksByFile.get(d.file).push(d);
  }
  // the marks of a tab not shown are given when it is shown
  for (const name of states.keys())
    if (name !== shown) states.set(name, states.get(name).update(setDiagnostics(states.get(name), [])).state);
  if (view) {
    view.plugin(visibleMarks)?.refresh(view);
  }
}

// ---- the language server, in a worker of its own

const SEVERITIES = { 1: "error", 2: "warning", 3: "info", 4: "hint" };
// The server's diagnostics by tab, while it runs: they take the place of the compile's marks.
const serverMarks = new Map();
const serverPlugin = new Compartment();

// The tabs' editors as the server's client sees them.
const pageOfTabs = {
  main: () => work.main,
  docOf: (name) => stateOf(name).doc,
  viewOf: (name) => (view && name === shown ? view : null),
  show: (name) => {
    showTab(name);
    return view;
  },
  update: (name, transaction) => {
    states.set(name, states.get(name).update(transaction).state);
    syncSoon();
    saveSoon();
    if (work.live) compileSoon();
  },
};

function onServerDiagnostics(_, { uri, version, diagnostics }) {
  const name = nameOf(uri);
  const file = client.workspace.getFile(uri);
  // marks of a text since changed wait for those of the text as it is
  if (!file || (version != null && version !== file.version)) return true;
  serverMarks.set(name, diagnostics);
  if (view && name === shown) {
    view.plugin(visibleMarks)?.refresh(view);
    fromServerSoon();
  }
  return true;
}

// A note of the server's (its restart, above all) in the status bar, not over the text.
function onServerMessage(_, { message }) {
  $("server-note").textContent = message;
  if (transport?.stopped) {
    serverMarks.clear();
    if (view) view.plugin(visibleMarks)?.refresh(view);
  }
  return true;
}

const client = new LSPClient({
  rootUri: "file:///page",
  timeout: 10000,
  workspace: (c) => new PageWorkspace(c, pageOfTabs),
  notificationHandlers: { "textDocument/publishDiagnostics": onServerDiagnostics, "window/showMessage": onServerMessage },
  extensions: [
    serverCompletion(),
    hoverTooltips(),
    signatureHelp(),
    keymap.of([...renameKeymap, ...jumpToDefinitionKeymap, ...findReferencesKeymap]),
  ],
});
let transport = null;

// Edits go to the server once the task that made them is done, so that the changes of one
// task are one change. A timer would wait behind the drawing of the keys' frame.
let syncing = false;
function syncSoon() {
  if (syncing || !client.connected) return;
  syncing = true;
  queueMicrotask(() => {
    syncing = false;
    client.sync();
  });
}

async function startServer() {
  try {
    transport = new WorkerTransport({ createWorker: await loadServerWorker() });
    client.connect(transport);
    await client.initializing;
    syncSoon();
  } catch (error) {
    $("server-note").textContent = `The language server did not start: ${error.message}`;
  }
}

// The server's answer about the shown tab, as its text is now; null without a server.
async function askAboutShown(method) {
  if (!view || !client.connected) return null;
  client.sync();
  return client.request(method, { textDocument: { uri: uriOf(shown) } });
}

const aboutShown = {
  view: () => view,
  name: () => shown,
  ask: askAboutShown,
  legend: () => client.serverCapabilities?.semanticTokensProvider?.legend ?? null,
};
const colouring = new SemanticColouring(aboutShown);
let outline = null;

// What the page draws from the server's reading of the shown tab, once it has read it.
function fromServerSoon() {
  budgetSoon();
  colouring.refreshSoon();
  outline?.refreshSoon();
}

// The record budget as the server counts it: each rule's records at the end of its line,
// and the shown tab's total.
const setBudgets = StateEffect.define();
const ruleBudgets = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    for (const effect of tr.effects) if (effect.is(setBudgets)) return effect.value;
    return marks.map(tr.changes);
  },
  provide: (field) => EditorView.decorations.from(field),
});

let budgetTimer = null;
function budgetSoon() {
  clearTimeout(budgetTimer);
  budgetTimer = setTimeout(showBudgets, 50);
}

async function showBudgets() {
  if (!view || !client.connected) return;
  const name = shown;
  const doc = view.state.doc;
  let hints;
  try {
    const end = { line: doc.lines, character: 0 };
    hints = await client.request("textDocument/inlayHint",
      { textDocument: { uri: uriOf(name) }, range: { start: { line: 0, character: 0 }, end } });
  } catch {
    return;
  }
  // the names' colours may have come meanwhile: only a change of the text makes it stale
  if (name !== shown || view.state.doc !== doc) return;
  const widgets = [];
  let total = "";
  for (const { position, label } of hints ?? []) {
    // the program's total stands after the first line, before any rule's own count
    if (/ of \d+ records$|^more than /.test(label) && position.line === 0 && !total) {
      total = label;
      continue;
    }
    if (position.line >= doc.lines) continue;
    const line = doc.line(position.line + 1);
    // drawn by the style sheet after the line, so that it is not part of the line's text
    widgets.push(Decoration.line({ class: "rule-budget", attributes: { "data-budget": label } }).range(line.from));
  }
  view.dispatch({ effects: setBudgets.of(Decoration.set(widgets, true)) });
  $("server-budget").textContent = total ? `${name}: ${total}` : "";
}

// The records up to and including the end of program, or null when there is none.
function recordsUsed(image) {
  if (image.length !== IMAGE_SIZE) return null;
  for (let r = 0; r < RECORDS; r++) if (image[r * RECORD_SIZE] === kEndOfProgramSubcode && image[r * RECORD_SIZE + 1] === kEndOfProgramCode) return r + 1;
  return null;
}

// The image the listing shows: the last compiled, or one opened from disk.
let current = null;
let compileTimer = null;
let compiling = false;
let compileAgain = false;
let runs = 0;

function compileSoon() {
  clearTimeout(compileTimer);
  compileTimer = setTimeout(compile, 400);
}

function filesForRun() {
  const files = {};
  for (const file of work.files) files[file.name] = textOf(file.name);
  return files;
}

function setStatus(text, state, extra = {}) {
  const status = $("status");
  status.textContent = text;
  status.dataset.state = state;
  for (const [k, v] of Object.entries(extra)) status.dataset[k] = v;
}

// The messages shown: the first few hundred, and the count of the others with a download of
// them all, so that a compile with many warnings shows at once.
const MESSAGES_SHOWN = 300;
let messagesUrl = null;

function goToLine(file, lineNumber) {
  showTab(file);
  const doc = view.state.doc;
  const at = doc.line(Math.min(Math.max(lineNumber, 1), doc.lines)).from;
  view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
  view.focus();
}

// The warnings of the include files are folded under one line per file, so that the main
// file's own messages come first to the eye.
function showMessages({ text, lines, found }, main = null) {
  const pane = $("messages");
  const rows = document.createDocumentFragment();
  const folds = new Map();
  for (let i = 0; i < Math.min(lines.length, MESSAGES_SHOWN); i++) {
    if (lines[i] === "") continue;
    const d = found[i];
    const div = document.createElement("div");
    div.className = "message";
    div.tabIndex = -1;
    div.textContent = lines[i];
    let to = rows;
    if (d) {
      div.classList.add(d.severity);
      if (states.has(d.file)) {
        div.classList.add("goto");
        div.onclick = () => goToLine(d.file, d.line);
      }
      if (main && d.file !== main && d.severity === "warning") {
        if (!folds.has(d.file)) {
          const fold = document.createElement("details");
          fold.append(document.createElement("summary"));
          folds.set(d.file, fold);
          rows.append(fold);
        }
        to = folds.get(d.file);
      }
    }
    to.append(div);
  }
  for (const [file, fold] of folds) {
    const n = fold.children.length - 1;
    fold.firstChild.textContent = `${n} warning${n > 1 ? "s" : ""} from ${file}`;
  }
  if (messagesUrl) URL.revokeObjectURL(messagesUrl);
  messagesUrl = null;
  if (lines.length > MESSAGES_SHOWN) {
    const more = document.createElement("p");
    more.className = "more";
    const left = lines.length - MESSAGES_SHOWN;
    more.append(`\u2026 and ${left.toLocaleString("en")} more message${left > 1 ? "s" : ""}: `);
    const link = document.createElement("a");
    link.href = "#";
    link.download = "messages.txt";
    link.textContent = "download them all";
    // made when asked for: encoding the messages of a large program takes a while
    link.onclick = () => {
      if (!messagesUrl) messagesUrl = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
      link.href = messagesUrl;
    };
    more.append(link);
    rows.append(more);
  }
  pane.replaceChildren(rows);
}

// Up and down go from message to message, Enter to the line of the one chosen.
function onMessagesKey(event) {
  const rows = [...$("messages").querySelectorAll(".message")].filter((r) => r.checkVisibility());
  const at = rows.indexOf(document.activeElement);
  const to = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: rows.length - 1 }[event.key];
  if (to !== undefined && rows.length > 0) {
    rows[Math.min(Math.max(to, 0), rows.length - 1)].focus();
  } else if (event.key === "Enter" && at >= 0) {
    rows[at].click();
  } else {
    return;
  }
  event.preventDefault();
}

// A fatal message without "file(N):" still has a place: an include nested too deeply says
// "file(line N):", an include that cannot be opened is found by its name among the tabs;
// anything else is marked on the main file's first line.
function placeOfFatal(lines, main) {
  const first = lines[0] ?? "";
  const nested = /^(.*)\(line (\d+)\): /.exec(first);
  if (nested) return { file: nested[1], line: Number(nested[2]) };
  const missing = /^Can't open (.*)$/.exec(first);
  if (missing) {
    const include = new RegExp(`(?:^|[\\s;{}])include\\s+${missing[1].replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}(?:\\s|$)`);
    for (const name of [main, ...work.files.map((f) => f.name)]) {
      if (!states.has(name)) continue;
      const m = include.exec(textOf(name));
      if (m) return { file: name, line: textOf(name).slice(0, m.index + m[0].indexOf("include")).split("\n").length };
    }
  }
  return { file: main, line: 1 };
}

async function compile() {
  clearTimeout(compileTimer);
  if (compiling) {
    compileAgain = true;
    return;
  }
  compiling = true;
  const main = work.main;
  setStatus(`Compiling ${main}\u2026`, "running");
  try {
    const started = performance.now();
    const result = await tools.run("rulc", [...optionArgs(work.rulc, rulcOptions), main], filesForRun());
    const ms = performance.now() - started;
    const messages = utf8.decode(result.stderr) + utf8.decode(result.stdout);
    const read = await readMessages(messages);
    const found = read.found.filter(Boolean);
    const errors = found.filter((f) => f.severity === "error").length;
    const warnings = found.length - errors;
    if (result.status !== 0 && errors === 0 && read.lines.length > 0) {
      // a fatal message without a place of its own is marked where it comes from
      const place = placeOfFatal(read.lines, main);
      read.found[0] = { ...place, severity: "error", text: read.lines.slice(0, 2).join("\n") };
    }
    markDiagnostics(read.found);
    showMessages(read, main);
    if (read.lines.length > LINES_PER_STEP) await nextStep();
    const image = result.status === 0 ? result.files[`${baseName(main)}.pgm`] : undefined;
    const used = image ? recordsUsed(image) : null;
    $("budget").textContent = used === null ? "" : `${used} of ${RECORDS} records`;
    if (image) {
      const symName = `${baseName(main)}.sym`;
      current = { name: `${baseName(main)}.pgm`, image, sym: result.files[symName], symName, files: filesForRun(), main };
      await showListing();
    } else if (current) {
      // the downloads would give the image of an earlier text
      $("listing-title").textContent = `Listing of ${current.name}, from before this compile failed`;
      for (const id of ["download-pgm", "download-sym", "download-listing"]) setDownload($(id), "", null);
    }
    runs++;
    setStatus(
      result.status === 0
        ? `rulc ${main}: status 0` + (warnings ? `, ${warnings} warning${warnings > 1 ? "s" : ""}` : "")
        : `rulc ${main}: ${statusText("rulc", result.status)}` + (errors ? "" : `: ${read.lines[0] ?? ""}`),
      result.status === 0 ? "ok" : "failed",
      { status: result.status, runs, ms: ms.toFixed(2), workerMs: result.ms.toFixed(2),
        shownMs: (performance.now() - started).toFixed(2) },
    );
  } catch (error) {
    runs++;
    setStatus(`rulc ${main}: ${error.message}`, "failed", { status: "", runs });
  } finally {
    compiling = false;
    if (compileAgain) {
      compileAgain = false;
      compile();
    }
  }
}

// ---- the listing and the symbol listing of the current image

let downloadUrls = [];

function setDownload(link, name, bytes) {
  if (!bytes) {
    link.removeAttribute("href");
    link.setAttribute("aria-disabled", "true");
    return;
  }
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  downloadUrls.push(url);
  link.href = url;
  link.download = name;
  link.removeAttribute("aria-disabled");
}

async function showListing() {
  if (!current) return;
  const image = current;
  const result = await tools.run("ruld", [...optionArgs(work.ruld, ruldOptions), image.name], { [image.name]: image.image });
  if (image !== current) return;
  for (const url of downloadUrls) URL.revokeObjectURL(url);
  downloadUrls = [];
  const listing = result.stdout;
  $("listing-title").textContent = `Listing of ${image.name}`;
  const text = utf8.decode(listing) + utf8.decode(result.stderr);
  listingView.setText(text);
  linkRecords(image, text);
  $("listing").dataset.status = result.status;
  // a large program's symbol listing is read in a task of its own
  if (image.sym?.length > 1 << 20) await nextStep();
  if (image !== current) return;
  symbolsView.setText(image.sym ? utf8.decode(image.sym) : "(no symbol listing: the image was opened from disk)");
  setDownload($("download-pgm"), image.name, image.origin === "disk" ? null : image.image);
  setDownload($("download-sym"), image.symName, image.sym);
  setDownload($("download-listing"), `${baseName(image.name)}.lst`, result.status === 0 ? listing : null);
}

// ---- the listing's records and their source lines

// Each record keeps the source text of its statement (its bytes after the instruction's),
// as rulc read it. The records are found in the files by that text, in order, without
// blanks; a record whose text is not found (a macro body's, with the call's arguments in
// it) goes with the record before it, which is the call's. With -n the texts are empty and
// nothing is linked.
const TEXT_AT = kInstructionSize;
const latin1 = new TextDecoder("latin1");
const squeeze = (text) => text.replace(/\s+/g, "");
const SEARCH_AHEAD = 20000;

async function recordLines(bytes, files, main) {
  const used = recordsUsed(bytes) ?? 0;
  // each file without its blanks, and where each of its lines starts in that
  const sources = [];
  for (const name of [main, ...Object.keys(files).filter((n) => n !== main)]) {
    if (!(name in files)) continue;
    const lines = files[name].split("\n");
    const starts = [];
    let length = 0;
    for (let i = 0; i < lines.length; i++) {
      if (i > 0 && i % LINES_PER_STEP === 0) await nextStep();
      lines[i] = squeeze(lines[i]);
      starts.push(length);
      length += lines[i].length;
    }
    sources.push({ name, squeezed: lines.join(""), starts, from: 0 });
  }
  const lineOf = (starts, i) => {
    let [low, high] = [0, starts.length - 1];
    while (low < high) {
      const mid = (low + high + 1) >> 1;
      if (starts[mid] <= i) low = mid;
      else high = mid - 1;
    }
    return low + 1;
  };
  const found = new Array(used).fill(null);
  let last = null;
  for (let r = 0; r < used; r++) {
    const at = r * RECORD_SIZE + TEXT_AT;
    const raw = latin1.decode(bytes.subarray(at, at + RECORD_SIZE - TEXT_AT)).replace(/\0.*$/s, "");
    // braces and an else stand before or after a statement's own text
    const wanted = squeeze(raw).replace(/^(?:[{}]|else)+/, "").replace(/[{}]+$/, "").slice(0, 24);
    let place = null;
    if (wanted.length >= 2) {
      for (const source of sources) {
        // within a stretch ahead: a text found nowhere must not cost a search of every file
        const i = source.squeezed.slice(source.from, source.from + SEARCH_AHEAD).indexOf(wanted);
        if (i >= 0) {
          source.from += i + 1;
          place = { file: source.name, line: lineOf(source.starts, source.from - 1) };
          break;
        }
      }
    }
    found[r] = place ?? last;
    if (place) last = place;
  }
  return found;
}

// The record of each row of the listing, by the record number that starts the row (a row of
// -l's texts goes with the record above it); none when ruld leaves the numbers out.
let rowRecords = [];
let recordPlaces = [];

// Read after the listing is shown, in steps: a large program's files take a while.
async function linkRecords(image, listing) {
  rowRecords = [];
  recordPlaces = [];
  if (!image.files || work.ruld.n) return;
  const places = await recordLines(image.image, image.files, image.main);
  if (image !== current) return;
  let record = null;
  for (const row of listing.split("\n")) {
    const m = /^\s*(\d+) /.exec(row);
    if (m) record = Number(m[1]) - 1;
    else if (row.trim() === "") record = null;
    rowRecords.push(record);
  }
  recordPlaces = places;
  listingView.redraw();
}

const placeOfRow = (index) => recordPlaces[rowRecords[index]] ?? null;

// The line under the cursor, whose records the listing marks.
let cursorPlace = null;

function dressRecord(row, index) {
  const place = placeOfRow(index);
  if (!place) return;
  row.dataset.line = `${place.file}:${place.line}`;
  row.title = `${place.file}, line ${place.line}`;
  if (cursorPlace && place.file === cursorPlace.file && place.line === cursorPlace.line) row.classList.add("current");
}

function followCursor(state) {
  const line = state.doc.lineAt(state.selection.main.head).number;
  if (cursorPlace?.file === shown && cursorPlace?.line === line) return;
  cursorPlace = { file: shown, line };
  listingView.redraw();
  if (document.activeElement?.closest?.("#listing")) return;
  const first = rowRecords.findIndex((_, i) => {
    const place = placeOfRow(i);
    return place && place.file === shown && place.line === line;
  });
  if (first >= 0) listingView.reveal(first);
}

// ---- an image from disk

async function openImage(name, bytes) {
  const imageName = validName(name) ? name : "image.pgm";
  const files = { [imageName]: bytes };
  setStatus(`Reading ${imageName}\u2026`, "running");
  try {
    const source = await tools.run("ruld", ["-s", ...(work.keepNumbers ? ["-k"] : []), imageName], files);
    const messages = utf8.decode(source.stderr);
    showMessages(await readMessages(messages));
    runs++;
    if (source.status !== 0) {
      // the listing of an earlier image is no longer what the page is about
      current = null;
      listingView.setText("");
      symbolsView.setText("");
      $("listing-title").textContent = `No listing: ruld refused ${imageName}`;
      $("budget").textContent = "";
      for (const id of ["download-pgm", "download-sym", "download-listing"]) setDownload($(id), "", null);
      setStatus(`ruld ${imageName}: ${statusText("ruld", source.status)}: ${messages.split("\n")[0]}`, "failed", { status: source.status, runs });
      return;
    }
    const used = recordsUsed(bytes);
    $("budget").textContent = used === null ? "" : `${used} of ${RECORDS} records`;
    current = { name: imageName, image: bytes, sym: null, symName: "", origin: "disk" };
    await showListing();
    const sourceName = addFile(`${baseName(imageName)}.rul`, utf8.decode(source.stdout));
    work.main = sourceName;
    renderTabs();
    saveNow();
    setStatus(`ruld ${imageName}: status 0; its source is in ${sourceName}`, "ok", { status: 0, runs });
  } catch (error) {
    runs++;
    setStatus(`ruld ${imageName}: ${error.message}`, "failed", { status: "", runs });
  }
}

async function openFiles(fileList) {
  for (const file of fileList) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (/\.(rul|inc)$/i.test(file.name)) {
      addFile(file.name, utf8.decode(bytes));
      compileSoon();
    } else {
      await openImage(file.name, bytes);
    }
  }
}

// ---- controls

function bindCheckboxes(group, letters, onChange) {
  for (const letter of letters) {
    const box = $(`${group}-${letter}`);
    box.checked = Boolean(work[group][letter]);
    box.onchange = () => {
      work[group][letter] = box.checked;
      saveNow();
      onChange();
    };
  }
}

let listingView;
let symbolsView;

async function start() {
  listingView = new LinesView($("listing"), { onRow: dressRecord });
  symbolsView = new LinesView($("symbols"));
  outline = new OutlinePanel($("outline-box"), $("outline"), $("outline-note"), aboutShown);
  $("listing").onclick = (event) => {
    const row = event.target.closest(".lines-row");
    const place = row && placeOfRow(Number(row.dataset.index));
    if (place && states.has(place.file)) goToLine(place.file, place.line);
  };
  if (!work) work = workOf(await database("readonly", (store) => store.get("work")).catch(() => null)) ?? defaultWork();
  const shared = await openShared();
  syncStates();
  if (!states.has(work.active)) work.active = work.files[0].name;
  if (!states.has(work.main)) work.main = work.active;
  showTab(work.active);
  if (shared) saveNow();

  const menu = $("examples");
  for (const name of Object.keys(examples).filter((n) => n.endsWith(".rul"))) menu.append(new Option(name, name));
  menu.onchange = () => {
    const name = menu.value;
    menu.value = "";
    if (!name) return;
    keepLive();
    // the example's files take the place of the open tabs: asked first if that loses text
    const lost = work.files.filter((f) => textOf(f.name) !== examples[f.name]).map((f) => f.name);
    if (lost.length > 0 && !confirm(`Open ${name} in place of the open tabs? The text of ${lost.join(", ")} is lost unless downloaded first (Download all).`))
      return;
    work.files = [];
    loadExampleInto(work, name);
    states.clear();
    shown = null;
    syncStates();
    showTab(work.main);
    saveNow();
    compile();
  };

  bindCheckboxes("rulc", rulcOptions, compileSoon);
  bindCheckboxes("ruld", ruldOptions, showListing);
  // rulc takes -n or -m, not both: ticking one unticks the other
  for (const [letter, other] of [["n", "m"], ["m", "n"]]) {
    const box = $(`rulc-${letter}`);
    const change = box.onchange;
    box.onchange = () => {
      if (box.checked && work.rulc[other]) {
        work.rulc[other] = false;
        $(`rulc-${other}`).checked = false;
        $("options-note").textContent = `-${other} is unticked: rulc takes -n or -m, not both`;
      } else {
        $("options-note").textContent = "";
      }
      change();
    };
  }
  $("keep-numbers").checked = work.keepNumbers;
  $("keep-numbers").onchange = () => {
    work.keepNumbers = $("keep-numbers").checked;
    saveNow();
  };
  $("live").checked = work.live;
  $("live").onchange = () => {
    work.live = $("live").checked;
    saveNow();
  };
  $("compile").onclick = compile;
  window.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey) && !event.defaultPrevented) {
      event.preventDefault();
      compile();
    }
  });
  $("main-file").onchange = () => {
    work.main = $("main-file").value;
    renderTabs();
    saveNow();
    compile();
  };
  $("tabs").onkeydown = onTabKey;
  $("add-file").onclick = () => {
    addFile("new.inc", "");
    view.focus();
  };
  $("rename-file").onclick = () => renameFile(work.active);
  $("close-file").onclick = () => removeFile(work.active);
  $("download-file").onclick = () => download(work.active, new Blob([textOf(work.active)], { type: "text/plain" }));
  $("download-all").onclick = downloadAll;
  $("share").onclick = share;
  $("messages").onkeydown = onMessagesKey;
  $("open-image").onchange = async (event) => {
    await openFiles(event.target.files);
    event.target.value = "";
  };
  window.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dropping");
  });
  window.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
  window.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dropping");
    openFiles(event.dataTransfer.files);
  });
  compile();
}

start().then(startServer);
// kept for a reload without the network
navigator.serviceWorker?.register("sw.js").catch(() => {});
