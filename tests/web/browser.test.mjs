// The page in headless Chromium, driven as a user drives it, against the console tools.
//   node browser.test.mjs <page folder> <console build> <examples> <node_modules> <chromium>
// With TARSEL_PAGE_SCREENSHOT=<file.png> it writes the manual's picture of the page there.
// Exits with status 77 (skipped) when Chromium or the console tools are missing. Prints the
// speed of a compile in the page against a console rulc process and the page's transferred
// size, which docs/performance.md records.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import zlib from "node:zlib";

const [pageDir, consoleBuild, examplesDir, nodeModules, chromium] = process.argv.slice(2);
function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(77);
}
if (!chromium || !fs.existsSync(chromium)) skip("chromium not found");
for (const tool of ["rulc", "ruld"])
  if (!fs.existsSync(path.join(consoleBuild, tool))) skip(`no console ${tool} in ${consoleBuild}`);
const puppeteer = createRequire(path.join(nodeModules, "x.js"))("puppeteer-core");

const work = fs.mkdtempSync(path.join(os.tmpdir(), "web-browser-"));
const downloads = path.join(work, "downloads");
fs.mkdirSync(downloads);

// ---- the console tools, in a folder of their own per run

function runConsole(tool, args, files) {
  const dir = fs.mkdtempSync(path.join(work, "console-"));
  for (const [name, data] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), data);
  const started = process.hrtime.bigint();
  const run = spawnSync(path.join(consoleBuild, tool), args, { cwd: dir, input: "", argv0: tool });
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  const out = {};
  for (const name of fs.readdirSync(dir)) out[name] = fs.readFileSync(path.join(dir, name));
  return { status: run.status, stdout: run.stdout, stderr: run.stderr, files: out, ms };
}

const examples = {};
for (const name of fs.readdirSync(examplesDir))
  if (/\.(rul|inc)$/.test(name)) examples[name] = fs.readFileSync(path.join(examplesDir, name));
const programs = Object.keys(examples).filter((n) => n.endsWith(".rul")).sort();

// ---- a static server that compresses as a web server does, counting what it sends

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };
let sent = 0;
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/$/, "/index.html");
  const file = path.join(pageDir, path.normalize(name));
  if (!file.startsWith(pageDir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  let body = fs.readFileSync(file);
  const headers = { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" };
  if (/\bgzip\b/.test(request.headers["accept-encoding"] ?? "")) {
    body = zlib.gzipSync(body, { level: 9 });
    headers["Content-Encoding"] = "gzip";
  }
  sent += body.length;
  response.writeHead(200, headers).end(body);
});

let browser;
let page;
let promptAnswer = null;
let origin;
const problems = [];

before(async () => {
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${path.join(work, "profile")}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  page = await browser.newPage();
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page: ${error.message}`));
  // replacing an edited tab with an example's text asks first; a rename takes promptAnswer
  page.on("dialog", (dialog) => dialog.accept(dialog.type() === "prompt" ? promptAnswer ?? dialog.defaultValue() : undefined));
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
});

after(async () => {
  await browser?.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// ---- driving the page

const statusOf = () => page.$eval("#status", (s) => ({ ...s.dataset, text: s.textContent }));

// Waits until a run has ended after `since` runs, and no other follows within a moment.
async function settled(since) {
  await page.waitForFunction((n) => Number(document.getElementById("status").dataset.runs ?? 0) > n &&
                                    document.getElementById("status").dataset.state !== "running",
                             { timeout: 60000, polling: "mutation" }, since);
  for (;;) {
    const before = await statusOf();
    await new Promise((r) => setTimeout(r, 600));
    const now = await statusOf();
    if (now.runs === before.runs && now.state !== "running") return now;
  }
}

const runsSoFar = async () => Number((await statusOf()).runs ?? 0);

async function load() {
  await page.goto(origin, { waitUntil: "load" });
  return settled(0);
}

// Replaces the text of the file in the current tab, as a paste would.
async function setText(text) {
  const since = await runsSoFar();
  await page.focus(".cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("a");
  await page.keyboard.up("Control");
  await page.evaluate((t) => document.execCommand("insertText", false, t), text);
  return settled(since);
}

async function clickAndSettle(selector) {
  const since = await runsSoFar();
  await page.click(selector);
  return settled(since);
}

async function chooseExample(name) {
  const since = await runsSoFar();
  await page.select("#examples", name);
  return settled(since);
}

// Opens a file from disk through the page's file chooser.
async function openFile(name, data) {
  const file = path.join(work, name);
  fs.writeFileSync(file, data);
  const since = await runsSoFar();
  const input = await page.$("#open-image");
  await input.uploadFile(file);
  return settled(since);
}

async function download(selector) {
  return downloadNamed(selector, await page.$eval(selector, (a) => a.download));
}

// The listing boxes hold only the rows in view: those must be the text's lines at their place.
async function assertShown(selector, text, what) {
  const lines = text.toString("utf8").split("\n");
  if (lines.at(-1) === "") lines.pop();
  const shown = await page.$eval(selector, (box) => ({
    count: Number(box.dataset.lines),
    rows: [...box.querySelectorAll(".lines-row")].map((r) => [Number(r.dataset.index), r.textContent]),
  }));
  assert.equal(shown.count, lines.length, what);
  assert.ok(shown.rows.length > 0 || lines.length === 0, what);
  for (const [i, row] of shown.rows) assert.equal(row, lines[i], `${what}: line ${i + 1}`);
}

const messagesShown = () => page.$$eval("#messages .message", (rows) => rows.map((d) => d.textContent).join("\n"));
const savedWork = () => page.evaluate(() => JSON.parse(localStorage.getItem("tarsel-rul-page")));
const consoleMessages = (run) => run.stderr.toString("utf8").split("\n").filter((l) => l !== "").join("\n");

// The line numbers (from 1) that carry an error or a warning mark in the editor.
const markedLines = (kind) =>
  page.$$eval(".cm-line", (lines, k) => lines.flatMap((l, i) => (l.querySelector(`.cm-lintRange-${k}`) ? [i + 1] : [])), kind);

// ---- the tests, in order: each starts where the last left the page

test("the page loads without console errors and compiles its first program", async () => {
  sent = 0;
  const first = await load();
  assert.equal(first.status, "0");
  assert.deepEqual(problems, []);
  console.log(`# page transferred: ${sent} bytes compressed (gzip -9)`);
});

test("once loaded, the page compiles without the network", async () => {
  await page.setOfflineMode(true);
  const before = sent;
  assert.equal((await chooseExample("away.rul")).status, "0");
  assert.equal(sent, before);
  await page.setOfflineMode(false);
});

test("each example compiles to the console's image, symbol listing and listing", async () => {
  for (const name of programs) {
    const status = await chooseExample(name);
    const want = runConsole("rulc", [name], examples);
    assert.equal(status.status, String(want.status), name);
    assert.equal(await messagesShown(), consoleMessages(want), `${name}: messages`);
    const base = name.replace(/\.rul$/, "");
    const image = await download("#download-pgm");
    assert.ok(image.equals(want.files[`${base}.pgm`]), `${name}: image`);
    assert.ok((await download("#download-sym")).equals(want.files[`${base}.sym`]), `${name}: symbols`);
    const listing = runConsole("ruld", [`${base}.pgm`], { [`${base}.pgm`]: image }).stdout;
    assert.ok((await download("#download-listing")).equals(listing), `${name}: listing`);
    await assertShown("#listing", listing, name);
  }
  assert.deepEqual(problems, []);
});

test("ruld's options change the listing as on the console", async () => {
  await chooseExample("lights.rul");
  const image = await download("#download-pgm");
  await page.click("#ruld-a");
  await page.click("#ruld-o");
  await page.waitForFunction(() => Number(document.getElementById("listing").dataset.lines) > 2000);
  const want = runConsole("ruld", ["-a", "-o", "lights.pgm"], { "lights.pgm": image }).stdout;
  assert.ok((await download("#download-listing")).equals(want));
  await page.click("#ruld-a");
  await page.click("#ruld-o");
});

test("an error is marked on its line with rulc's text, and goes when fixed", async () => {
  await chooseExample("porch.rul");
  const broken = "variable x;\nif (x > 1) {\n  y = 2;\n}\n";
  const status = await setText(broken);
  const want = runConsole("rulc", ["porch.rul"], { "porch.rul": broken });
  assert.equal(status.status, String(want.status));
  assert.equal(await messagesShown(), consoleMessages(want));
  assert.match(await messagesShown(), /^porch\.rul\(3\): FATAL: /);
  assert.deepEqual(await markedLines("error"), [3]);
  const listingTitle = () => page.$eval("#listing-title", (t) => t.textContent);
  assert.equal(await listingTitle(), "Listing of porch.pgm, from before this compile failed");
  assert.equal(await page.$eval("#download-pgm", (a) => a.getAttribute("aria-disabled")), "true");
  const fixed = await setText("variable x;\nif (x > 1) {\n  x = 2;\n}\n");
  assert.equal(fixed.status, "0");
  assert.deepEqual(await markedLines("error"), []);
  assert.equal(await messagesShown(), "");
  assert.equal(await listingTitle(), "Listing of porch.pgm");
});

test("an image opened from disk lists as ruld lists it, and its source compiles back", async () => {
  const image = runConsole("rulc", ["scenes.rul"], examples).files["scenes.pgm"];
  const status = await openFile("scenes.pgm", image);
  assert.equal(status.status, "0");
  await assertShown("#listing", runConsole("ruld", ["scenes.pgm"], { "scenes.pgm": image }).stdout);
  const source = runConsole("ruld", ["-s", "-k", "scenes.pgm"], { "scenes.pgm": image }).stdout.toString("utf8");
  const saved = await savedWork();
  const tab = saved.files.find((f) => f.name === saved.main);
  assert.equal(tab.text, source);
  assert.equal((await clickAndSettle("#compile")).status, "0");
  const again = await download("#download-pgm");
  for (let r = 0; r < 2048; r++) {
    const at = r * 86;
    assert.ok(again.subarray(at, at + 6).equals(image.subarray(at, at + 6)), `record ${r}`);
  }
});

test("an image dropped on the page opens as one chosen", async () => {
  const image = runConsole("rulc", ["lights.rul"], examples).files["lights.pgm"];
  const since = await runsSoFar();
  await page.evaluate((base64) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], "lights.pgm"));
    document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, image.toString("base64"));
  assert.equal((await settled(since)).status, "0");
  await assertShown("#listing", runConsole("ruld", ["lights.pgm"], { "lights.pgm": image }).stdout);
});

test("a reload keeps the files, the tabs and the options", async () => {
  await page.click("#rulc-w");
  const text = "variable kept;\nif (kept > 1) {\n  kept = 2;\n}\n";
  await setText(text);
  const before = await savedWork();
  await page.reload({ waitUntil: "load" });
  await settled(0);
  const now = await savedWork();
  assert.deepEqual(now.files, before.files);
  assert.equal(now.main, before.main);
  assert.equal(await page.$eval("#rulc-w", (b) => b.checked), true);
  assert.equal(await page.$eval(".cm-line", (l) => l.textContent), "variable kept;");
  await clickAndSettle("#rulc-w");
});

const tabSelector = (name) => `[role="tab"][data-name="${name}"]`;
const editorText = () => page.$$eval(".cm-line", (lines) => lines.map((l) => l.textContent).join("\n"));
// Waits until no run is going on or follows within a moment.
const quiet = async () => settled((await runsSoFar()) - 1);

// Types a line at the end of the shown tab, and at once does `action`, before any save or
// compile that a pause would bring.
async function typeThen(line, action) {
  await page.focus(".cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  await page.keyboard.type(line + "\n");
  await action();
}

test("no action on the tabs loses what was typed", async () => {
  await chooseExample("porch.rul");
  await setText("variable x;\nif (x > 1) {\n  y = 2;\n}\n");
  await page.click("#add-file");
  // a new file is for typing into
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains("cm-content")), true);
  await page.click(tabSelector("porch.rul"));
  let name = "porch.rul";
  const typed = [];
  const actions = [
    ["click the shown tab", () => page.click(tabSelector(name))],
    ["double-click it to rename it", async () => {
      promptAnswer = "front.rul";
      await page.click(tabSelector(name), { count: 2 });
      promptAnswer = null;
      name = "front.rul";
    }],
    ["click an error message", () => page.click("#messages .goto")],
    ["close another tab", () => page.click('[role="tab"][data-name="new.inc"] .close')],
    ["add a file and come back", async () => {
      await page.click("#add-file");
      await page.click(tabSelector(name));
    }],
    ["choose the main file", () => page.select("#main-file", "new.inc")],
    ["show another tab and come back", async () => {
      await page.click(tabSelector("new.inc"));
      await page.click(tabSelector(name));
    }],
    ["close the other tab again", () => page.click('[role="tab"][data-name="new.inc"] .close')],
  ];
  for (const [what, action] of actions) {
    const line = `# typed before: ${what}`;
    typed.push(line);
    await quiet();
    await typeThen(line, action);
    if (!(await page.$(`[role="tab"][aria-selected="true"][data-name="${name}"]`))) await page.click(tabSelector(name));
    assert.ok((await editorText()).endsWith(typed.join("\n") + "\n"), what);
  }
  const want = await editorText();
  await quiet();
  await page.reload({ waitUntil: "load" });
  await settled(0);
  assert.equal((await savedWork()).files.find((f) => f.name === name).text, want);
  assert.equal(await editorText(), want);
});

// A file dropped on the element of `selector`, as the browser hands it to the page.
async function drop(selector, name, data) {
  const since = await runsSoFar();
  await page.$eval(selector, (target, name, base64) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
    target.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, name, Buffer.from(data).toString("base64"));
  return since;
}

// A download started by clicking `selector`, by the name the page gives it.
async function downloadNamed(selector, name) {
  const file = path.join(downloads, name);
  fs.rmSync(file, { force: true });
  await page.click(selector);
  for (let i = 0; i < 200 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 50));
  await new Promise((r) => setTimeout(r, 100));
  return fs.readFileSync(file);
}

// The files of a zip archive stored without compression: name -> text.
function storedZip(zip) {
  const files = {};
  for (let at = 0; zip.readUInt32LE(at) === 0x04034b50; ) {
    const size = zip.readUInt32LE(at + 18);
    const nameLength = zip.readUInt16LE(at + 26);
    const name = zip.toString("utf8", at + 30, at + 30 + nameLength);
    files[name] = zip.toString("utf8", at + 30 + nameLength, at + 30 + nameLength + size);
    assert.equal(zlib.crc32(zip.subarray(at + 30 + nameLength, at + 30 + nameLength + size)), zip.readUInt32LE(at + 14), name);
    at += 30 + nameLength + size;
  }
  return files;
}

const tabNames = () => page.$$eval('[role="tab"]', (tabs) => tabs.map((t) => t.dataset.name));

test("a dropped source opens in a tab of its own; tabs download, and share as a link", async () => {
  await chooseExample("away.rul");
  const before = await editorText();
  const extra = "constant SPARE = 7;\n";
  const since = await drop(".cm-content", "spare.inc", extra);
  await page.waitForFunction(() => document.querySelector('[role="tab"][data-name="spare.inc"]'));
  assert.equal(await editorText(), extra);
  await page.click(tabSelector("away.rul"));
  assert.equal(await editorText(), before);
  assert.deepEqual(await tabNames(), ["away.rul", "house.inc", "spare.inc"]);
  await settled(since);

  assert.equal((await downloadNamed("#download-file", "away.rul")).toString("utf8"), examples["away.rul"].toString("utf8"));
  assert.deepEqual(storedZip(await downloadNamed("#download-all", "away-files.zip")), {
    "away.rul": examples["away.rul"].toString("utf8"), "house.inc": examples["house.inc"].toString("utf8"), "spare.inc": extra,
  });

  await page.click("#share");
  await page.waitForFunction(() => document.getElementById("share-link").value !== "");
  const link = await page.$eval("#share-link", (input) => input.value);
  assert.ok(link.startsWith(`${origin}/#files=`));
  // a browser that has never seen the page
  const context = await browser.createBrowserContext();
  const fresh = await context.newPage();
  fresh.on("console", (message) => {
    if (message.type() === "error") problems.push(`fresh console: ${message.text()}`);
  });
  fresh.on("pageerror", (error) => problems.push(`fresh page: ${error.message}`));
  fresh.on("dialog", (dialog) => {
    problems.push(`fresh dialog: ${dialog.message()}`);
    dialog.dismiss();
  });
  await fresh.goto(link, { waitUntil: "load" });
  await fresh.waitForFunction(() => Number(document.getElementById("status").dataset.runs) > 0 &&
                                    document.getElementById("status").dataset.state !== "running").catch((e) => {
    throw new Error(`${e.message}: ${problems.join("; ")}`);
  });
  assert.deepEqual(await fresh.$$eval('[role="tab"]', (tabs) => tabs.map((t) => t.dataset.name)), ["away.rul", "house.inc", "spare.inc"]);
  assert.equal(await fresh.$eval("#status", (s) => s.dataset.status), String(runConsole("rulc", ["away.rul"], examples).status));
  assert.equal(await fresh.evaluate(() => location.hash), "");
  const saved = await fresh.evaluate(() => JSON.parse(localStorage.getItem("tarsel-rul-page")));
  assert.equal(saved.files.find((f) => f.name === "spare.inc").text, extra);
  await context.close();

  // text that does not compress makes a link too long
  const noise = crypto.randomBytes(45000).toString("base64");
  await drop(".cm-content", "noise.inc", `# ${noise}\n`);
  await page.waitForFunction(() => document.querySelector('[role="tab"][data-name="noise.inc"]'));
  await page.click("#share");
  await page.waitForFunction(() => /Too long for a link/.test(document.getElementById("share-note").textContent));
  assert.equal(await page.$eval("#share-link", (input) => input.value), "");
  assert.ok(await page.$("#share-note button"));
  assert.deepEqual(problems, []);
});

test("on a phone the editor takes the width, the listing comes below, nothing scrolls sideways", async () => {
  await chooseExample("lights.rul");
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  try {
    await new Promise((r) => setTimeout(r, 300));
    const layout = await page.evaluate(() => {
      const box = (id) => {
        const { width, top, bottom } = document.getElementById(id).getBoundingClientRect();
        return { width, top, bottom };
      };
      return { page: document.documentElement.scrollWidth, editor: box("editor"), listing: box("listing"), messages: box("messages") };
    });
    assert.ok(layout.page <= 390, `the page is ${layout.page} px wide`);
    assert.ok(layout.editor.width >= 370, `the editor is ${layout.editor.width} px wide`);
    assert.ok(layout.listing.top >= layout.editor.bottom, "the listing below the editor");
  } finally {
    await page.setViewport({ width: 1280, height: 800 });
  }
  // at 1280 px the listing shows its rows of 126 characters, record texts and all
  await page.waitForSelector("#listing .lines-row");
  const columns = await page.$eval("#listing", (box) => {
    const probe = document.createElement("span");
    probe.textContent = "0".repeat(100);
    box.querySelector(".lines-row").append(probe);
    const width = probe.getBoundingClientRect().width / 100;
    probe.remove();
    return box.clientWidth / width;
  });
  assert.ok(columns >= 126, `${columns.toFixed(0)} columns`);
});

test("keyboard: the tabs, the options, the messages, Ctrl+Enter, and no serious axe-core finding", async () => {
  await chooseExample("away.rul");
  // every control of the page is reached with Tab, the file chooser too
  const reached = new Set();
  await page.focus("#examples");
  for (let i = 0; i < 60; i++) {
    await page.keyboard.press("Tab");
    reached.add(await page.evaluate(() => document.activeElement.id || document.activeElement.getAttribute("role") || document.activeElement.className));
  }
  for (const id of ["open-image", "tab", "add-file", "rulc-n", "rulc-w", "compile", "download-all", "share", "messages", "ruld-a", "keep-numbers", "listing", "symbols"])
    assert.ok(reached.has(id), `${id} not reached by Tab`);

  // the arrow keys choose a tab, F2 renames it, Delete closes it
  await page.focus('[role="tab"][aria-selected="true"]');
  await page.keyboard.press("ArrowRight");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.name), "house.inc");
  assert.equal(await page.$eval('[aria-selected="true"]', (t) => t.dataset.name), "house.inc");
  assert.match(await editorText(), /^# house.inc: /);
  promptAnswer = "home.inc";
  await page.keyboard.press("F2");
  promptAnswer = null;
  assert.deepEqual(await tabNames(), ["away.rul", "home.inc"]);
  await page.keyboard.press("Delete");
  assert.deepEqual(await tabNames(), ["away.rul"]);
  assert.equal(await page.evaluate(() => document.activeElement.dataset.name), "away.rul");
  await chooseExample("away.rul");

  // rulc takes -n or -m: ticking one unticks the other
  await page.click("#rulc-n");
  await page.click("#rulc-m");
  assert.deepEqual(await page.$$eval("#rulc-n, #rulc-m", (boxes) => boxes.map((b) => b.checked)), [false, true]);
  await page.click("#rulc-m");

  // Ctrl+Enter compiles from the editor
  let since = await runsSoFar();
  await page.focus(".cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("Enter");
  await page.keyboard.up("Control");
  await settled(since);

  // the messages: down to one, Enter goes to its line
  since = await runsSoFar();
  await page.focus(".cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  await page.keyboard.type("nowhere = 1;\n");
  const failed = await settled(since);
  assert.match(failed.text, /status 11: undefined name/);
  await page.focus("#messages");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Enter");
  const lines = (await editorText()).split("\n");
  const cursorLine = await page.$eval(".cm-activeLine", (l) => l.textContent);
  assert.equal(cursorLine, "nowhere = 1;");
  assert.equal(lines.at(-2), "nowhere = 1;");

  // axe-core over the whole page, in its state of now
  const axe = fs.readFileSync(path.join(nodeModules, "axe-core", "axe.min.js"), "utf8");
  await page.addScriptTag({ content: axe });
  const found = await page.evaluate(async () => (await window.axe.run(document)).violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
  assert.deepEqual(found, []);
  await chooseExample("porch.rul");
  assert.deepEqual(problems, []);
});

test("the listing is linked to the source, and the dark theme follows the system", async () => {
  await chooseExample("porch.rul");
  const source = examples["porch.rul"].toString("utf8").split("\n");
  const lineOf = (text) => source.findIndex((l) => l.includes(text)) + 1;
  // a click on the record of x10_quick_off(HALL_LAMP) puts the cursor on its line
  const row = await page.waitForSelector('#listing .lines-row[data-line]');
  assert.ok(row);
  const record = await page.$$eval("#listing .lines-row", (rows) => rows.find((r) => r.textContent.includes("x10_quick_off(HALL_LAMP)")).dataset.index);
  await page.click(`#listing .lines-row[data-index="${record}"]`);
  assert.equal(await page.$eval(".cm-activeLine", (l) => l.textContent.trim()), source[lineOf("x10_quick_off(HALL_LAMP)") - 1].trim());
  // the cursor on a line marks its records: the line of visitors += 1
  const target = lineOf("visitors += 1");
  await page.click(tabSelector("porch.rul"));
  await page.focus(".cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("Home");
  await page.keyboard.up("Control");
  for (let i = 1; i < target; i++) await page.keyboard.press("ArrowDown");
  await page.waitForFunction(() => [...document.querySelectorAll("#listing .lines-row.current")].some((r) => r.textContent.includes("visitors += 1")));
  const marked = await page.$$eval("#listing .lines-row.current", (rows) => rows.map((r) => r.textContent));
  assert.ok(marked.length >= 1 && marked.every((r) => r.includes("visitors += 1")), marked.join("\n"));

  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
  try {
    const dark = (selector) => page.$eval(selector, (e) => {
      const [r, g, b] = getComputedStyle(e).backgroundColor.match(/\d+/g).map(Number);
      return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255 < 0.25;
    });
    await new Promise((r) => setTimeout(r, 100));
    assert.ok(await dark("body"), "the page dark");
    assert.ok(await dark(".cm-editor"), "the editor dark");
    assert.ok(await dark("#listing"), "the listing dark");
    // a comment on the line of the cursor, where the background is lighter, is still readable
    await page.focus(".cm-content");
    await page.keyboard.down("Control");
    await page.keyboard.press("Home");
    await page.keyboard.up("Control");
    assert.match(await page.$eval(".cm-activeLine", (l) => l.textContent), /^# /);
    if (!(await page.evaluate(() => "axe" in window))) {
      await page.addScriptTag({ content: fs.readFileSync(path.join(nodeModules, "axe-core", "axe.min.js"), "utf8") });
    }
    const found = await page.evaluate(async () => (await window.axe.run(document)).violations
      .filter((v) => v.impact === "serious" || v.impact === "critical")
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
    assert.deepEqual(found, []);
  } finally {
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
  }
});

test("a newcomer is told what this is; statuses in words; examples open without a flood", async () => {
  assert.match(await page.$eval("#intro", (p) => p.textContent), /home-automation controller/);
  const manual = await page.$eval("#intro a", (a) => a.href);
  const response = await fetch(manual);
  assert.equal(response.status, 200);
  assert.match(await response.text(), /<h1[^>]*>The rulc and ruld manual<\/h1>/);
  // the manual's picture of the page, when asked for
  if (process.env.TARSEL_PAGE_SCREENSHOT) {
    await chooseExample("away.rul");
    await page.setViewport({ width: 1280, height: 760 });
    await page.click(tabSelector("away.rul"));
    await page.screenshot({ path: process.env.TARSEL_PAGE_SCREENSHOT });
  }
  // an example's include file's warnings are folded under one line
  await chooseExample("ir_remote.rul");
  const want = runConsole("rulc", ["ir_remote.rul"], examples);
  const fromInclude = consoleMessages(want).split("\n").filter((l) => l.startsWith("house.inc(")).length;
  assert.ok(fromInclude > 5);
  assert.equal(await page.$eval("#messages summary", (s) => s.textContent), `${fromInclude} warnings from house.inc`);
  assert.equal(await page.$$eval("#messages .message", (rows) => rows.filter((r) => r.checkVisibility()).length),
               consoleMessages(want).split("\n").filter((l) => l !== "").length - fromInclude);
});

test("offline, a reload shows the page and its tabs; a missing include is marked where it is named", async () => {
  await chooseExample("porch.rul");
  await setText("variable x;\n\ninclude not_here.inc\n");
  assert.match((await statusOf()).text, /status 6: include file cannot be read: Can't open not_here\.inc/);
  assert.deepEqual(await markedLines("error"), [3]);
  await page.setOfflineMode(true);
  try {
    await page.reload({ waitUntil: "load" });
    const status = await settled(0);
    assert.equal(status.status, "6");
    assert.deepEqual(await tabNames(), ["porch.rul"]);
    assert.equal(await editorText(), "variable x;\n\ninclude not_here.inc\n");
  } finally {
    await page.setOfflineMode(false);
  }
  await chooseExample("porch.rul");
  assert.deepEqual(problems, []);
});

test("a work too large for the local storage is kept in the browser's database", async () => {
  await chooseExample("porch.rul");
  // a local storage that takes nothing over 100 KB, as a full one would refuse
  await page.evaluate(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (value.length > 100000) throw new DOMException("full", "QuotaExceededError");
      return setItem.call(this, key, value);
    };
  });
  const big = "# a long comment ..................................................\n".repeat(3000);
  const since = await drop(".cm-content", "big.inc", big);
  await settled(since);
  await page.waitForFunction(() => localStorage.getItem("tarsel-rul-page") === '{"inDatabase":true}');
  assert.equal(await page.$eval("#storage-note", (n) => n.textContent), "");
  await page.reload({ waitUntil: "load" });
  await settled(0);
  assert.deepEqual(await tabNames(), ["porch.rul", "big.inc"]);
  assert.equal(await page.$eval('[role="tab"][aria-selected="true"]', (t) => t.dataset.name), "big.inc");
  await page.click(tabSelector("porch.rul"));
  assert.equal(await editorText(), examples["porch.rul"].toString("utf8"));
  await chooseExample("porch.rul");
  assert.equal((await savedWork()).files.length, 1);

  // storage cleared while the page is open stays cleared: a reload starts afresh
  await chooseExample("away.rul");
  await quiet();
  await page.evaluate(() => localStorage.clear());
  await page.reload({ waitUntil: "load" });
  await settled(0);
  assert.deepEqual(await tabNames(), ["porch.rul"]);
});

test("bad input gives the console tool's message and the page stays usable", async () => {
  let seed = 11;
  const random = Buffer.from(new Uint8Array(176128).map(() => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24));
  const big = "variable x;\n" + "# a comment line of the five-megabyte source ..................\n".repeat(80000) +
              "if (x > 1) { x = 2; }\n";
  const cases = [
    { name: "random.pgm", data: random, tool: "ruld", args: ["-s", "-k", "random.pgm"] },
    { name: "short.pgm", data: random.subarray(0, 5000), tool: "ruld", args: ["-s", "-k", "short.pgm"] },
    { name: "big.rul", data: big, tool: "rulc", args: ["big.rul"] },
    { name: "nul.rul", data: "variable x;\nif (x > 1) { x = 2; }\n\0 junk", tool: "rulc", args: ["nul.rul"] },
    { name: "missing.rul", data: "variable x;\ninclude not_here.inc\n", tool: "rulc", args: ["missing.rul"] },
  ];
  for (const c of cases) {
    const want = runConsole(c.tool, c.args, { [c.name]: c.data });
    const status = await openFile(c.name, c.data);
    if (c.tool === "rulc") {
      // a source opened from disk becomes a tab; compile it as the main file
      await page.select("#main-file", c.name);
      const compiled = await settled(Number(status.runs));
      assert.equal(compiled.status, String(want.status), c.name);
    } else {
      assert.equal(status.status, String(want.status), c.name);
      // the listing of the image before is gone with it
      if (want.status !== 0) assert.equal(await page.$eval("#listing", (box) => box.dataset.lines), "0", c.name);
    }
    assert.equal(await messagesShown(), consoleMessages(want), c.name);
    // still usable: the example compiles
    assert.equal((await chooseExample("porch.rul")).status, "0", `after ${c.name}`);
  }
  assert.deepEqual(problems, []);
});

test("200,000 warnings are shown as the first few hundred and a count, with their time printed", async () => {
  const count = 200000;
  const lines = ["variable x;\n", "if (x > 1) { x = 2; }\n"];
  for (let i = 0; i < count; i++) lines.push(`constant c${i} = 1;\n`);
  const status = await openFile("many.rul", lines.join(""));
  await page.select("#main-file", "many.rul");
  await settled(Number(status.runs));
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => e.duration)))
      .observe({ type: "longtask" });
  });
  const compiled = await clickAndSettle("#compile");
  const longest = Math.max(0, ...(await page.evaluate(() => window.longTasks)));
  console.log(`# ${count} warnings: shown in ${compiled.shownMs} ms (${compiled.workerMs} ms in the worker), ` +
              `longest task ${longest.toFixed(0)} ms ` +
              `(goals: within 1000 ms, no task over 100 ms)`);
  assert.equal(compiled.status, "0");
  assert.match(compiled.text, /200000 warnings/);
  // the first messages in full, then the count of the others
  const shown = await page.$$eval("#messages > *", (rows) => rows.map((r) => r.textContent));
  assert.equal(shown[0], 'many.rul(3): WARNING: Constant "c0" defined, but not used');
  assert.equal(shown.length, 301);
  assert.equal(shown.at(-1), `\u2026 and ${(count - 300).toLocaleString("en")} more messages: download them all`);
  // the marks are on the lines in view, and on lines scrolled to
  assert.deepEqual((await markedLines("warning")).slice(0, 3), [3, 4, 5]);
  await page.click("#messages > :nth-child(300)");
  await page.waitForFunction(() => [...document.querySelectorAll(".cm-line")].some((l) => l.textContent === "constant c299 = 1;" && l.querySelector(".cm-lintRange-warning")));
  assert.deepEqual(problems, []);
  await chooseExample("porch.rul");
});

test("speed: the 680-rule program in the page against one console rulc process", async () => {
  // as bench/compare writes it: 680 rules of an If, a Then and an Else, 2040 records, no
  // preamble (no initial values), and the end of program
  const rules = ["variable x;\n", "variable y;\n"];
  for (let i = 0; i < 680; i++) rules.push(`if (x > ${i % 100}) { y = ${i % 50}; } else { y = ${i % 70}; }\n`);
  const source = rules.join("");
  // a page of its own, without the files that earlier tests opened
  const context = await browser.createBrowserContext();
  page = await context.newPage();
  await load();
  await setText(source);
  // the first runs find the module's code not yet optimized, as a console process finds
  // its files outside the page cache
  // The button's own click, without a mouse: after input Chromium hands the worker's answer
  // to the page only after the next frame, which would add up to a frame (16.7 ms) to the
  // time as the mouse falls against the frames.
  const compileNow = async () => {
    const since = await runsSoFar();
    await page.$eval("#compile", (button) => button.click());
    return settled(since);
  };
  for (let i = 0; i < 5; i++) await compileNow();
  const runs = 41;
  const pageMs = [];
  const workerMs = [];
  for (let i = 0; i < runs; i++) {
    const status = await compileNow();
    pageMs.push(Number(status.ms));
    workerMs.push(Number(status.workerMs));
  }
  const consoleMs = [];
  for (let i = 0; i < runs; i++) consoleMs.push(runConsole("rulc", ["porch.rul"], { "porch.rul": source }).ms);
  const median = (v) => [...v].sort((a, b) => a - b)[v.length >> 1];
  assert.equal(await page.$eval("#budget", (b) => b.textContent), "2041 of 2048 records");
  const [p, w, c] = [median(pageMs), median(workerMs), median(consoleMs)];
  console.log(`# 680 rules, medians of ${runs}: page ${p.toFixed(2)} ms (${w.toFixed(2)} ms of it in the ` +
              `worker), console rulc process ${c.toFixed(2)} ms: ${(p / c).toFixed(2)}x`);
});

test("typing as compiles land, on a CPU slowed 4 times: key to frame, printed", async () => {
  // the page of the speed test, with its 2041-record program and its listing
  const session = await page.createCDPSession();
  await session.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  try {
    await page.evaluate(() => {
      window.keyFrames = new Map();
      new PerformanceObserver((list) => {
        for (const e of list.getEntries())
          if (e.interactionId) window.keyFrames.set(e.interactionId, Math.max(window.keyFrames.get(e.interactionId) ?? 0, e.duration));
      }).observe({ type: "event", durationThreshold: 16 });
      window.compiles = setInterval(() => document.getElementById("compile").click(), 250);
    });
    const keys = 60;
    const since = await runsSoFar();
    await page.focus(".cm-content");
    await page.keyboard.down("Control");
    await page.keyboard.press("End");
    await page.keyboard.up("Control");
    for (let i = 0; i < keys; i++) {
      await page.keyboard.type(i % 20 === 19 ? "\n" : "x");
      await new Promise((r) => setTimeout(r, 40));
    }
    await new Promise((r) => setTimeout(r, 500));
    const slow = await page.evaluate(() => {
      clearInterval(window.compiles);
      return [...window.keyFrames.values()];
    });
    const landed = (await runsSoFar()) - since;
    // keys whose frame came within 16 ms are not reported by the browser
    const all = [...slow, ...Array(Math.max(0, keys - slow.length)).fill(16)].sort((a, b) => a - b);
    console.log(`# typing on a 4x slowed CPU, ${landed} compiles landing: key to frame median ` +
                `${all[all.length >> 1] <= 16 ? "<= 16" : all[all.length >> 1]} ms, at most ${all.at(-1)} ms ` +
                `(${slow.length} of ${keys} keys over 16 ms)`);
    assert.ok(landed > 3);
  } finally {
    await session.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  }
  assert.deepEqual(problems, []);
});
