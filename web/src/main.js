// The page: rule files in tabs, compiled by rulc and listed by ruld in a worker, the messages
// on their lines, the downloads, and an image opened from disk read back as a listing and as
// source. The work is kept in the browser's local storage.
import { basicSetup } from "codemirror";
import { EditorState } from "@codemirror/state";
import { EditorView, ViewPlugin } from "@codemirror/view";
import { lintGutter, setDiagnostics } from "@codemirror/lint";
import examples from "examples.json";
import { kEndOfProgramCode, kEndOfProgramSubcode, kRecordCount, kRecordSize } from "image_constants.js";
import { rulLanguage } from "./highlight.js";
import { LinesView } from "./lines_view.js";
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

function loadWork() {
  try {
    const stored = localStorage.getItem(STORAGE_KEY);
    const saved = JSON.parse(stored);
    if (saved && Array.isArray(saved.files) && saved.files.length > 0) {
      lastSaved = stored;
      for (const [key, value] of Object.entries({ rulc: {}, ruld: {}, keepNumbers: true, live: true })) saved[key] ??= value;
      return saved;
    }
  } catch {
    // a damaged entry starts the page afresh
  }
  return defaultWork();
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
    $("storage-note").textContent = "";
  } catch {
    $("storage-note").textContent = "Too large to keep in this browser's storage: download your files.";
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

const states = new Map();
let view;
// The tab whose live state is in the view, whatever work.active says meanwhile.
let shown = null;

function editorState(text) {
  return EditorState.create({
    doc: text,
    extensions: [
      basicSetup,
      rulLanguage,
      lintGutter(),
      visibleMarks,
      EditorView.updateListener.of((update) => {
        if (!update.docChanged) return;
        saveSoon();
        if (work.live) compileSoon();
      }),
    ],
  });
}

function syncStates() {
  for (const file of work.files) if (!states.has(file.name)) states.set(file.name, editorState(file.text));
  for (const name of [...states.keys()]) if (!work.files.some((f) => f.name === name)) states.delete(name);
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
  keepLive();
  work.active = name;
  const state = states.get(name);
  if (!view) view = new EditorView({ state, parent: $("editor") });
  else if (view.state !== state) view.setState(state);
  shown = name;
  renderTabs();
  saveSoon();
}

function setFileText(name, text) {
  states.set(name, editorState(text));
  if (view && shown === name) view.setState(states.get(name));
}

function renderTabs() {
  const tabs = $("tabs");
  tabs.replaceChildren();
  for (const file of work.files) {
    const tab = document.createElement("span");
    tab.className = "tab" + (file.name === work.active ? " active" : "");
    tab.setAttribute("role", "tab");
    tab.dataset.name = file.name;
    const label = document.createElement("button");
    label.textContent = file.name + (file.name === work.main ? " \u2605" : "");
    label.title = file.name === work.main ? "the main file" : "double-click to rename";
    label.onclick = () => showTab(file.name);
    label.ondblclick = () => renameFile(file.name);
    tab.append(label);
    if (work.files.length > 1) {
      const close = document.createElement("button");
      close.className = "close";
      close.textContent = "\u00d7";
      close.title = `close ${file.name}`;
      close.onclick = () => removeFile(file.name);
      tab.append(close);
    }
    tabs.append(tab);
  }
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

function renameFile(name) {
  const wanted = prompt("Rename the file to", name);
  if (!wanted || wanted === name) return;
  if (!validName(wanted) || work.files.some((f) => f.name === wanted)) {
    alert(`Cannot name the file "${wanted}".`);
    return;
  }
  saveNow();
  keepLive();
  work.files.find((f) => f.name === name).name = wanted;
  states.set(wanted, states.get(name));
  states.delete(name);
  if (work.main === name) work.main = wanted;
  if (work.active === name) work.active = wanted;
  if (shown === name) shown = wanted;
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

function showMessages({ text, lines, found }) {
  const pane = $("messages");
  const rows = document.createDocumentFragment();
  for (let i = 0; i < Math.min(lines.length, MESSAGES_SHOWN); i++) {
    if (lines[i] === "") continue;
    const d = found[i];
    const div = document.createElement("div");
    div.textContent = lines[i];
    if (d) {
      div.className = d.severity;
      if (states.has(d.file)) {
        div.classList.add("goto");
        div.onclick = () => {
          showTab(d.file);
          const doc = view.state.doc;
          const at = doc.line(Math.min(Math.max(d.line, 1), doc.lines)).from;
          view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
          view.focus();
        };
      }
    }
    rows.append(div);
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

async function compile() {
  clearTimeout(compileTimer);
  if (compiling) {
    compileAgain = true;
    return;
  }
  compiling = true;
  saveNow();
  const main = work.main;
  setStatus(`Compiling ${main}\u2026`, "running");
  try {
    const started = performance.now();
    const result = await tools.run("rulc", [...optionArgs(work.rulc, rulcOptions), main], filesForRun());
    const ms = performance.now() - started;
    const messages = utf8.decode(result.stderr) + utf8.decode(result.stdout);
    const read = await readMessages(messages);
    const found = read.found.filter(Boolean);
    markDiagnostics(read.found);
    showMessages(read);
    const image = result.status === 0 ? result.files[`${baseName(main)}.pgm`] : undefined;
    const used = image ? recordsUsed(image) : null;
    $("budget").textContent = used === null ? "" : `${used} of ${RECORDS} records`;
    if (image) {
      const symName = `${baseName(main)}.sym`;
      current = { name: `${baseName(main)}.pgm`, image, sym: result.files[symName], symName };
      await showListing();
    } else if (current) {
      $("listing-title").textContent = `Listing of ${current.name}, from before this compile failed`;
    }
    runs++;
    const errors = found.filter((f) => f.severity === "error").length;
    const warnings = found.length - errors;
    setStatus(
      result.status === 0
        ? `rulc ${main}: status 0` + (warnings ? `, ${warnings} warning${warnings > 1 ? "s" : ""}` : "")
        : `rulc ${main}: status ${result.status}` + (errors ? "" : `: ${read.lines[0] ?? ""}`),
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
  const shown = current;
  const result = await tools.run("ruld", [...optionArgs(work.ruld, ruldOptions), shown.name], { [shown.name]: shown.image });
  if (shown !== current) return;
  for (const url of downloadUrls) URL.revokeObjectURL(url);
  downloadUrls = [];
  const listing = result.stdout;
  $("listing-title").textContent = `Listing of ${shown.name}`;
  listingView.setText(utf8.decode(listing) + utf8.decode(result.stderr));
  $("listing").dataset.status = result.status;
  symbolsView.setText(shown.sym ? utf8.decode(shown.sym) : "(no symbol listing: the image was opened from disk)");
  setDownload($("download-pgm"), shown.name, shown.origin === "disk" ? null : shown.image);
  setDownload($("download-sym"), shown.symName, shown.sym);
  setDownload($("download-listing"), `${baseName(shown.name)}.lst`, result.status === 0 ? listing : null);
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
      setStatus(`ruld ${imageName}: status ${source.status}: ${messages.split("\n")[0]}`, "failed", { status: source.status, runs });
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

function start() {
  listingView = new LinesView($("listing"));
  symbolsView = new LinesView($("symbols"));
  syncStates();
  if (!states.has(work.active)) work.active = work.files[0].name;
  if (!states.has(work.main)) work.main = work.active;
  showTab(work.active);

  const menu = $("examples");
  for (const name of Object.keys(examples).filter((n) => n.endsWith(".rul"))) menu.append(new Option(name, name));
  menu.onchange = () => {
    if (!menu.value) return;
    saveNow();
    // an example's include files must keep their names, so a tab of that name is replaced
    const replaced = exampleFiles(menu.value).filter((file) => states.has(file) && textOf(file) !== examples[file]);
    if (replaced.length > 0 && !confirm(`Replace the text of ${replaced.join(", ")} with the example's?`)) {
      menu.value = "";
      return;
    }
    loadExampleInto(work, menu.value);
    for (const file of work.files) if (file.name in examples && states.has(file.name)) setFileText(file.name, file.text);
    syncStates();
    showTab(work.main);
    menu.value = "";
    saveNow();
    compile();
  };

  bindCheckboxes("rulc", rulcOptions, compileSoon);
  bindCheckboxes("ruld", ruldOptions, showListing);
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
  $("main-file").onchange = () => {
    work.main = $("main-file").value;
    renderTabs();
    saveNow();
    compile();
  };
  $("add-file").onclick = () => addFile("new.inc", "");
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

start();
