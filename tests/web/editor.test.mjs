// The page's editor with the language server in its worker, driven in headless Chromium as a
// user drives it: completion, hover, rename across tabs, a jump to another tab, the record
// budget, and texts that must leave the page usable.
//   node editor.test.mjs <page folder> <wasm build> <console build> <node_modules> <chromium>
// Exits with status 77 (skipped) when Chromium or the console rulc is missing. Prints, without
// asserting them, the time from a key to the server's marks on the 680-rule program beside the
// console server's for the same changes, and the times of hover and completion on a CPU slowed
// 4 times, all timed inside the page.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import zlib from "node:zlib";

const [pageDir, wasmBuild, consoleBuild, nodeModules, chromium] = process.argv.slice(2);
function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(77);
}
if (!chromium || !fs.existsSync(chromium)) skip("chromium not found");
if (!fs.existsSync(path.join(consoleBuild, "rulc"))) skip(`no console rulc in ${consoleBuild}`);
const puppeteer = createRequire(path.join(nodeModules, "x.js"))("puppeteer-core");
const { kInstructionSize, kRecordSize } = await import(
  pathToFileURL(path.join(wasmBuild, "web", "generated", "image_constants.js")).href);

const work = fs.mkdtempSync(path.join(os.tmpdir(), "web-editor-"));
const downloads = path.join(work, "downloads");
fs.mkdirSync(downloads);

function consoleImage(files, main) {
  const dir = fs.mkdtempSync(path.join(work, "console-"));
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), text);
  const run = spawnSync(path.join(consoleBuild, "rulc"), [main], { cwd: dir, input: "" });
  assert.equal(run.status, 0, run.stderr.toString());
  return fs.readFileSync(path.join(dir, main.replace(/\.rul$/, ".pgm")));
}

// The instruction bytes of each record, without the source text each record keeps.
const instructions = (image) => {
  const parts = [];
  for (let at = 0; at < image.length; at += kRecordSize) parts.push(image.subarray(at, at + kInstructionSize));
  return Buffer.concat(parts);
};

// As a browser too old for the server's module sees it.
let serveUncompilableServer = false;
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/$/, "/index.html");
  const file = path.join(pageDir, path.normalize(name));
  if (name === "/blank") {
    response.writeHead(200, { "Content-Type": "text/html" }).end('<!doctype html><title>blank</title><link rel="icon" href="data:,">');
    return;
  }
  if (name === "/rul-lsp.wasm" && serveUncompilableServer) {
    response.writeHead(200, { "Content-Type": "application/wasm" }).end(Buffer.from("\0asm not a module"));
    return;
  }
  if (!file.startsWith(pageDir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream", "Content-Encoding": "gzip" })
    .end(zlib.gzipSync(fs.readFileSync(file)));
});

let browser;
let page;
let origin;
const problems = [];

// A fresh page whose console errors and page errors are problems, and whose dialogs are accepted.
async function newPage(context = browser) {
  const fresh = await context.newPage();
  await fresh.setViewport({ width: 1280, height: 900 });
  fresh.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  fresh.on("pageerror", (error) => problems.push(`page: ${error.message}`));
  fresh.on("dialog", (dialog) => dialog.accept());
  return fresh;
}

before(async () => {
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${path.join(work, "profile")}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  page = await newPage();
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
});

after(async () => {
  await browser?.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// ---- driving the page

// Opens the page on these files, the first the one compiled, and waits for the server's
// budget of the shown tab, the sign that it has read them (unless the text has none).
async function open(files, { active = Object.keys(files)[0], budget = true, on = page } = {}) {
  const main = Object.keys(files)[0];
  // from a page of the same origin that is not the editor, which would save its own work
  await on.goto(`${origin}/blank`);
  await on.evaluate((saved) => localStorage.setItem("tarsel-rul-page", saved), JSON.stringify({
    files: Object.entries(files).map(([name, text]) => ({ name, text })), main, active,
    rulc: {}, ruld: {}, keepNumbers: true, live: true,
  }));
  await on.goto(origin, { waitUntil: "load" });
  if (budget) await serverBudget();
}

const serverBudget = (not = null) =>
  page.waitForFunction((old) => {
    const text = document.getElementById("server-budget").textContent;
    return text !== "" && text !== old && text;
  }, { timeout: 30000 }, not).then((h) => h.jsonValue());

const lineTexts = () => page.$$eval(".cm-line", (lines) => lines.map((l) => l.textContent));
const activeTab = () => page.$eval('.tab[aria-selected="true"]', (t) => t.dataset.name);

// Puts the cursor in the shown text at the start of the nth match of word (from 0) and
// returns where that word is on the screen.
async function placeOf(word, nth = 0) {
  return page.evaluate((w, n) => {
    const walker = document.createTreeWalker(document.querySelector(".cm-content"), NodeFilter.SHOW_TEXT);
    for (let node; (node = walker.nextNode()); ) {
      for (let at = node.data.indexOf(w); at >= 0; at = node.data.indexOf(w, at + 1)) {
        if (n-- > 0) continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + w.length);
        const box = range.getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
      }
    }
    return null;
  }, word, nth);
}

async function clickOn(word, nth = 0) {
  const at = await placeOf(word, nth);
  assert.ok(at, `${word} is not in view`);
  await page.mouse.click(at.x, at.y);
}

async function hoverText(word) {
  await page.mouse.move(1, 1);
  await page.waitForFunction(() => !document.querySelector(".cm-tooltip-hover"));
  const at = await placeOf(word);
  await page.mouse.move(at.x, at.y);
  const started = performance.now();
  const tip = await page.waitForSelector(".cm-tooltip-hover", { timeout: 10000 });
  const ms = performance.now() - started;
  // once the tooltip has been placed and drawn
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const covers = await page.evaluate(({ x, y }) => !!document.elementFromPoint(x, y)?.closest(".cm-tooltip"), at);
  return { text: await tip.evaluate((t) => t.textContent), ms, covers };
}

async function type(text) {
  for (const key of text) await page.keyboard.type(key);
}

// The image the page's rulc made of its main file, once its compile of the texts now shown
// has ended.
async function compiledImage() {
  const since = Number(await page.$eval("#status", (s) => s.dataset.runs ?? 0));
  await page.click("#compile");
  await page.waitForFunction((n) => {
    const s = document.getElementById("status");
    return Number(s.dataset.runs ?? 0) > n && s.dataset.state !== "running";
  }, { timeout: 60000 }, since);
  assert.equal(await page.$eval("#status", (s) => s.dataset.status), "0");
  const name = await page.$eval("#download-pgm", (a) => a.download);
  const file = path.join(downloads, name);
  fs.rmSync(file, { force: true });
  await page.click("#download-pgm");
  for (let i = 0; i < 200 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 50));
  await new Promise((r) => setTimeout(r, 100));
  return fs.readFileSync(file);
}

const marked = (kind) => page.$$eval(`.cm-lintRange-${kind}`, (marks) => marks.map((m) => m.textContent));

// ---- the tests, in order

const porch = 'constant PORCH = 1;\nif (time_of_day = "17:30") {\n    module_point(PORCH, 2, Turns_on);\n    \n}\n';

test("completion takes module_point with its operands as fields to fill", async () => {
  await open({ "porch.rul": porch });
  await clickOn("Turns_on");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("End");
  await type("mod");
  const option = await page.waitForSelector(".cm-tooltip-autocomplete li ::-p-text(module_point)", { timeout: 10000 });
  await option.click();
  // the first operand is chosen: typing replaces it, Tab goes to the next
  await type("3");
  await page.keyboard.press("Tab");
  await type("4");
  assert.equal((await lineTexts())[3], "    module_point(3, 4, state);");
  assert.deepEqual(problems, []);
});

test("hover tells a statement word's forms and a declared name's value", async () => {
  await open({ "porch.rul": porch });
  const word = await hoverText("module_point");
  assert.match(word.text, /module_point\(num, num, state\);/);
  assert.match(word.text, /module_point\(text, state\);/);
  const name = await hoverText("PORCH");
  assert.match(name.text, /^constant PORCH = 1/);
  // a word near the editor's right edge keeps its tooltip off it
  const edge = await hoverText("Turns_on");
  assert.match(edge.text, /Turns_on/);
  assert.deepEqual([word.covers, name.covers, edge.covers], [false, false, false]);
});

test("the server's marks are rulc's messages on their tokens, in place of the compile's", async () => {
  await open({ "porch.rul": 'if (time_of_day = "17:30")\n    module_point(LAMP, 2, Turns_on);\n' }, { budget: false });
  await page.waitForFunction(() => document.querySelector(".cm-lintRange-error"));
  // on the undefined name only, not the whole line as a compile's mark would be
  assert.deepEqual(await marked("error"), ["LAMP"]);
  // the message list is still the compile's
  const messages = await page.$eval("#messages", (m) => m.textContent);
  assert.match(messages, /porch\.rul\(2\): FATAL: /);
});

const lamps = "constant PORCH = 1;\nconstant HALL = 2;\n";
const house = 'include lamps.inc\nif (time_of_day = "17:30")\n    module_point(PORCH, 2, Turns_on);\n' +
              'if (time_of_day = "23:00")\n    module_point(PORCH, HALL, Turns_off);\n';

test("a rename in one tab renames in the other, and the program compiles to the same instructions", async () => {
  const before = instructions(consoleImage({ "house.rul": house, "lamps.inc": lamps }, "house.rul"));
  await open({ "house.rul": house, "lamps.inc": lamps });
  await clickOn("PORCH", 1);
  await page.keyboard.press("F2");
  const input = await page.waitForSelector(".cm-lsp-rename-panel input[name=name]");
  await input.evaluate((i) => i.select());
  await type("FRONT");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.querySelector(".cm-content").textContent.includes("module_point(FRONT, HALL"));
  assert.doesNotMatch((await lineTexts()).join("\n"), /PORCH/);
  await page.click('.tab[data-name="lamps.inc"]');
  assert.deepEqual((await lineTexts()).slice(0, 2), ["constant FRONT = 1;", "constant HALL = 2;"]);
  await page.click('.tab[data-name="house.rul"]');
  assert.deepEqual(instructions(await compiledImage()), before);
});

test("go to definition opens the include's tab at the declaration", async () => {
  await open({ "house.rul": house, "lamps.inc": lamps });
  await clickOn("HALL");
  await page.keyboard.press("F12");
  await page.waitForFunction(() => document.querySelector('.tab[aria-selected="true"]').dataset.name === "lamps.inc");
  const line = await page.$eval(".cm-activeLine", (l) => l.textContent);
  assert.equal(line, "constant HALL = 2;");
});

// Where the cursor is, once the editor has put it in the page: its line's text and column,
// and whether the editor has the keys.
const cursor = () => page.waitForFunction(() => {
  const selection = document.getSelection();
  const node = selection.focusNode;
  const line = node && (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement).closest(".cm-line");
  if (!line) return null;
  const before = document.createRange();
  before.setStart(line, 0);
  before.setEnd(node, selection.focusOffset);
  return { line: line.textContent, column: before.toString().length,
           focused: document.activeElement.classList.contains("cm-content") };
}, { timeout: 10000 }).then((h) => h.jsonValue());

const outlineTexts = () => page.$$eval("#outline [role=option]", (rows) => rows.map((r) => r.textContent));

test("the outline lists the declarations and rules, goes to them, and follows an edit", async () => {
  await open({ "porch.rul": 'constant PORCH = 1;\nvariable count;\ntimer (2) dim;\n' +
    "macro blink(number lamp) {\n    module_point(lamp, 2, Turns_on);\n}\n" +
    'if (time_of_day = "17:30" && count > 2) blink(PORCH);\n' +
    "if (module_point(4, 1, Turns_on) || count = 1) {\n    count = 0;\n    dim = 30;\n}\n" });
  await page.click("#outline-box summary");
  await page.waitForFunction(() => document.querySelectorAll("#outline [role=option]").length > 0);
  // a rule is named by its first condition, up to the first && or || outside parentheses
  assert.deepEqual(await outlineTexts(), ["constant PORCH", "variable count", "timer dim", "macro blink",
                                          'if (time_of_day = "17:30")', "if (module_point(4, 1, Turns_on))"]);
  await page.click("#outline ::-p-text(if (module_point)");
  assert.deepEqual(await cursor(), { line: "if (module_point(4, 1, Turns_on) || count = 1) {", column: 0, focused: true });
  // by the keys: the second entry, on the declared name
  await page.focus("#outline");
  await page.keyboard.press("Home");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Enter");
  assert.deepEqual(await cursor(), { line: "variable count;", column: 9, focused: true });

  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  await type("variable extra;");
  await page.waitForFunction(() => [...document.querySelectorAll("#outline [role=option]")].at(-1)?.textContent === "variable extra");
  assert.equal((await outlineTexts()).length, 7);
  assert.deepEqual(problems, []);
});

test("semantic colouring tells a constant, a variable, a macro and an alias apart", async () => {
  await open({ "porch.rul": 'alias switch = "module_point";\nconstant PORCH = 1;\nvariable count;\n' +
    "macro blink(number lamp) {\n    module_point(lamp, 2, Turns_on);\n}\n" +
    "if (count = 1) blink(PORCH);\nif (count = 2) switch(PORCH, 3, Turns_off);\n" });
  await page.waitForSelector(".cm-content .sem-number");
  // the semantic classes about a word where it is used, and its colour as drawn
  const word = (w, nth) => page.evaluate((text, n) => {
    const walker = document.createTreeWalker(document.querySelector(".cm-content"), NodeFilter.SHOW_TEXT);
    for (let node; (node = walker.nextNode()); ) {
      if (node.data.trim() !== text || n-- > 0) continue;
      const classes = [];
      for (let e = node.parentElement; !e.classList.contains("cm-line"); e = e.parentElement)
        classes.push(...[...e.classList].filter((c) => c.startsWith("sem-")));
      return { classes: classes.sort(), colour: getComputedStyle(node.parentElement).color };
    }
    return null;
  }, w, nth);
  const constant = await word("PORCH", 1);
  const variable = await word("count", 1);
  const macro = await word("blink", 1);
  const alias = await word("switch", 1);
  assert.deepEqual(constant.classes, ["sem-number", "sem-readonly"]);
  assert.deepEqual(variable.classes, ["sem-variable"]);
  assert.deepEqual(macro.classes, ["sem-macro"]);
  // an alias is coloured as the statement word it stands for, a constant as a number
  assert.deepEqual(alias.classes, ["sem-function"]);
  assert.equal(alias.colour, (await word("module_point", 0)).colour);
  assert.equal(constant.colour, (await word("3", 0)).colour);
  assert.equal(new Set([constant.colour, variable.colour, macro.colour, alias.colour]).size, 4);
  assert.deepEqual(problems, []);
});

test("the record budget follows the rules as they are written", async () => {
  await open({ "porch.rul": porch });
  const first = await page.$eval("#server-budget", (b) => b.textContent);
  const count = (text) => Number(/: (\d+) of 2048 records$/.exec(text)?.[1]);
  assert.ok(count(first) > 0, first);
  // a rule of one condition and one action
  await clickOn("Turns_on");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("End");
  await page.keyboard.press("Enter");
  await page.evaluate(() => document.execCommand("insertText", false, 'if (time_of_day = "23:00") module_point(PORCH, 2, Turns_off);'));
  const next = await serverBudget(first);
  const hints = await page.$$eval(".rule-budget", (h) => h.map((s) => s.dataset.budget));
  assert.equal(hints.length, 2);
  const added = Number(/^(\d+) records?$/.exec(hints[1])[1]);
  assert.ok(added > 0);
  assert.equal(count(next), count(first) + added);
});

async function setText(text) {
  await page.focus(".cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("a");
  await page.keyboard.up("Control");
  await page.evaluate((t) => document.execCommand("insertText", false, t), text);
}

// A user's paste, which the editor takes from the event; a script's execCommand of a text this
// large would spend minutes in the browser's own editing.
async function paste(text) {
  await page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData("text/plain", t);
    document.querySelector(".cm-content").dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

async function pressWith(modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// Makes the first rule of the text, "if (x = 1) x = 2;" on its second line, assign a name
// not declared, and waits for the server's mark on that name.
async function breakFirstRule(name) {
  await page.focus(".cm-content");
  await pressWith("Control", "Home");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("End");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Backspace");
  await type(`${name};`);
  await page.waitForFunction((w) => [...document.querySelectorAll(".cm-lintRange-error")].some((m) => m.textContent === w),
                             { timeout: 60000 }, name);
}

test("a server that cannot start leaves the page compiling and marking as the tools do", async () => {
  // a context of its own, with no service worker that kept the module of an earlier load
  const context = await browser.createBrowserContext();
  serveUncompilableServer = true;
  try {
    const old = await newPage(context);
    await open({ "porch.rul": 'if (time_of_day = "17:30")\n    module_point(LAMP, 2, Turns_on);\n' }, { budget: false, on: old });
    await old.waitForFunction(() => document.getElementById("server-note").textContent !== "", { timeout: 30000 });
    assert.match(await old.$eval("#server-note", (n) => n.textContent), /^The language server did not start: /);
    await old.waitForFunction(() => document.getElementById("status").dataset.status === "11", { timeout: 60000 });
    assert.match(await old.$eval("#messages", (m) => m.textContent), /porch\.rul\(2\): FATAL: /);
    // the compile's mark, on its line rather than on the name alone
    await old.waitForFunction(() => document.querySelector(".cm-lintRange-error"));
    const marks = await old.$$eval(".cm-lintRange-error", (m) => m.map((e) => e.textContent));
    assert.equal(marks.length, 1);
    assert.match(marks[0], /module_point\(LAMP, 2, Turns_on\);/);
  } finally {
    serveUncompilableServer = false;
    await context.close();
  }
  assert.deepEqual(problems, []);
});

test("a 5 MB source, opened or pasted, a NUL and an include of itself leave the page usable", async () => {
  await open({ "porch.rul": porch });
  const big = "variable x;\n" + "if (x = 1) x = 2;\n".repeat(5e6 / 18);
  // opened from disk, then edited
  const file = path.join(work, "big.rul");
  fs.writeFileSync(file, big);
  await (await page.$("#open-image")).uploadFile(file);
  await page.waitForFunction(() => document.querySelector('.tab[aria-selected="true"]').dataset.name === "big.rul", { timeout: 60000 });
  await breakFirstRule("FAR");

  // pasted before porch.rul's text, then edited; the page's compile of the whole text stops
  // at the same name, long before the records run out
  await page.click('.tab[data-name="porch.rul"]');
  await page.focus(".cm-content");
  await pressWith("Control", "Home");
  await paste(big);
  const runs = Number(await page.$eval("#status", (s) => s.dataset.runs));
  await breakFirstRule("NEAR");
  await page.waitForFunction((n) => {
    const s = document.getElementById("status");
    return Number(s.dataset.runs) > n && s.dataset.state !== "running" && s.dataset.status !== "15";
  }, { timeout: 60000 }, runs);
  assert.equal(await page.$eval("#status", (s) => s.dataset.status), "11");
  assert.match(await page.$eval("#messages", (m) => m.textContent), /^porch\.rul\(2\): FATAL: /);

  for (const text of ["variable x;\0\nif (x = 1) x = 2;\n", "include porch.rul\n", porch]) {
    await setText(text);
    // the server still answers: a fresh error is marked on its token
    await setText('if (time_of_day = "17:30")\n    module_point(NOWHERE, 2, Turns_on);\n');
    await page.waitForFunction(() => document.querySelector(".cm-lintRange-error")?.textContent === "NOWHERE", { timeout: 60000 });
  }
  assert.equal(await page.$eval("#server-note", (n) => n.textContent), "");
  assert.deepEqual(problems, []);
});

// ---- speed, timed inside the page so that the test's own round trips to it are not counted

// Installed in the page before its scripts: each message the page posts to the server's
// worker and each the worker posts back, with the time, the page's keys and pointer moves, and
// the first frame drawn after each key.
function watchServerTraffic() {
  const log = (window.speedLog = { sent: [], received: [], keys: [], frames: [], moves: [] });
  const methodOf = (text) => /"method":"([^"]+)"/.exec(text)?.[1] ?? "answer";
  const Plain = window.Worker;
  window.Worker = class extends Plain {
    constructor(...args) {
      super(...args);
      this.addEventListener("message", ({ data }) => {
        if (typeof data === "string") log.received.push({ at: performance.now(), method: methodOf(data.slice(0, 200)) });
      });
    }
    postMessage(data, ...rest) {
      if (typeof data === "string") log.sent.push({ at: performance.now(), method: methodOf(data.slice(0, 200)), text: data.length < 100000 ? data : null });
      return super.postMessage(data, ...rest);
    }
  };
  addEventListener("keydown", () => {
    log.keys.push(performance.now());
    requestAnimationFrame(() => log.frames.push(performance.now()));
  }, true);
  addEventListener("mousemove", () => log.moves.push(performance.now()), true);
}

async function speedPage() {
  await page?.close();
  page = await newPage();
  await page.evaluateOnNewDocument(watchServerTraffic);
}

// From now on, window.speedSeen resolves, inside the page, to the time at which selector first
// matches (or, with gone, first matches no more), seen as the page's document changes.
function whenSeen(selector, gone = false) {
  return page.evaluate((s, g) => {
    window.speedSeen = new Promise((resolve) => {
      const seen = () => !!document.querySelector(s) !== g;
      const observer = new MutationObserver(() => {
        if (!seen()) return;
        observer.disconnect();
        resolve(performance.now());
      });
      setTimeout(() => resolve(Promise.reject(new Error(`${s} not seen in 20 s`))), 20000);
      observer.observe(document.body, { childList: true, subtree: true, attributes: true });
    });
  }, selector, gone);
}
const seenAt = () => page.evaluate(() => window.speedSeen);
const speedLog = () => page.evaluate(() => window.speedLog);
const median = (v) => [...v].sort((a, b) => a - b)[v.length >> 1];
const ms = (v) => `${median(v).toFixed(1)} ms`;

// build/rul-lsp over a pipe: send(body) writes one framed message; next(test) resolves to
// the first message read from now on that passes test, with the time it was read.
function consoleServer() {
  const child = spawn(path.join(consoleBuild, "rul-lsp"), [], { cwd: work, stdio: ["pipe", "pipe", "ignore"] });
  let bytes = Buffer.alloc(0);
  let waiting = null;
  child.stdout.on("data", (chunk) => {
    const at = performance.now();
    bytes = Buffer.concat([bytes, chunk]);
    for (;;) {
      const end = bytes.indexOf("\r\n\r\n");
      if (end < 0) return;
      const length = Number(/Content-Length: (\d+)/i.exec(bytes.subarray(0, end).toString())[1]);
      if (bytes.length < end + 4 + length) return;
      const message = JSON.parse(bytes.subarray(end + 4, end + 4 + length).toString());
      bytes = bytes.subarray(end + 4 + length);
      if (waiting?.test(message)) {
        waiting.resolve({ message, at });
        waiting = null;
      }
    }
  });
  return {
    send: (body) => child.stdin.write(`Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`),
    next: (test) => new Promise((resolve) => (waiting = { test, resolve })),
    end: () => new Promise((resolve) => {
      child.on("close", resolve);
      child.stdin.end();
    }),
  };
}

test("speed: key to the server's marks on 680 rules against the console server, printed", async () => {
  const rules = ["variable x;\n", "variable y;\n"];
  for (let i = 0; i < 680; i++) rules.push(`if (x > ${i % 100}) { y = ${i % 50}; } else { y = ${i % 70}; }\n`);
  await speedPage();
  await open({ "many.rul": rules.join("") });
  await page.focus(".cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("Home");
  await page.keyboard.up("Control");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("End");
  // An error typed and its mend in turn. The error is timed to its mark in the text; the mend
  // to its diagnostics taken in the page, since the editor takes away the mark of a character
  // deleted before the server has spoken. The mend is the longer analysis: all 680 rules.
  const errors = [];
  const mends = [];
  for (let i = 0; i < 11; i++) {
    for (const [key, rounds] of [["q", errors], ["Backspace", mends]]) {
      const { sent, received, keys } = await speedLog();
      const since = { sent: sent.length, received: received.length, keys: keys.length };
      if (key === "q") await whenSeen(".cm-lintRange-error");
      await page.keyboard.press(key);
      const shown = key === "q" ? await seenAt() : null;
      await page.waitForFunction((n) => window.speedLog.received.slice(n).some((m) => m.method === "textDocument/publishDiagnostics"),
                                 {}, since.received);
      const log = await speedLog();
      const change = log.sent.slice(since.sent).find((m) => m.method === "textDocument/didChange");
      const published = log.received.slice(since.received).find((m) => m.method === "textDocument/publishDiagnostics");
      rounds.push({ key: log.keys[since.keys], frame: log.frames[since.keys], change, published, shown: shown ?? published.at });
    }
  }
  const { sent } = await speedLog();

  // the same messages, as the page sent them, to the console server, each change timed from
  // its writing to the reading of its diagnostics
  const server = consoleServer();
  const opening = sent.filter((m) => /^(initialize|initialized|textDocument\/didOpen)$/.test(m.method));
  for (const { text } of opening) server.send(text);
  await server.next((m) => m.method === "textDocument/publishDiagnostics");
  for (let i = 0; i < errors.length; i++) {
    for (const round of [errors[i], mends[i]]) {
      const { version } = JSON.parse(round.change.text).params.textDocument;
      const started = performance.now();
      server.send(round.change.text);
      const { at } = await server.next((m) => m.method === "textDocument/publishDiagnostics" && m.params.version === version);
      round.native = at - started;
    }
  }
  server.send(JSON.stringify({ jsonrpc: "2.0", id: 1e6, method: "shutdown" }));
  server.send(JSON.stringify({ jsonrpc: "2.0", method: "exit" }));
  await server.end();

  for (const [what, rounds] of [["an error typed, key to its mark", errors], ["its mend, key to its diagnostics taken", mends]]) {
    const inPage = rounds.map((r) => r.shown - r.key);
    const native = rounds.map((r) => r.native);
    console.log(`# 680 rules, ${what}, median of ${rounds.length}: in the page ${ms(inPage)}, ` +
                `the console server ${ms(native)} (didChange to publishDiagnostics over a pipe), ` +
                `ratio ${(median(inPage) / median(native)).toFixed(1)}`);
    console.log(`#   in the page: key to didChange posted ${ms(rounds.map((r) => r.change.at - r.key))}, ` +
                `to the diagnostics back ${ms(rounds.map((r) => r.published.at - r.change.at))}, ` +
                `to the marks shown ${ms(rounds.map((r) => r.shown - r.published.at))}; ` +
                `the key's own frame drawn ${ms(rounds.map((r) => r.frame - r.key))} after the key, ` +
                `before which no message from the worker is taken`);
  }
  assert.deepEqual(problems, []);
});

// The times from the request that brought what appears leaving the page to its answer back
// from the worker, and to what appears.
function fromRequest(log, method, shown) {
  const asked = log.sent.filter((m) => m.method === method && m.at < shown).at(-1).at;
  const back = log.received.find((m) => m.method === "answer" && m.at >= asked).at;
  return { back: back - asked, shown: shown - asked };
}

test("speed: hover and completion at 4x slowed CPU, printed", async () => {
  await speedPage();
  await open({ "porch.rul": porch });
  const session = await page.createCDPSession();
  await session.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  const hovers = [];
  const delays = [];
  for (const word of ["module_point", "PORCH", "time_of_day", "Turns_on"]) {
    await page.mouse.move(1, 1);
    await page.waitForFunction(() => !document.querySelector(".cm-tooltip-hover"));
    const at = await placeOf(word);
    await whenSeen(".cm-tooltip-hover");
    await page.mouse.move(at.x, at.y);
    const shown = await seenAt();
    const log = await speedLog();
    hovers.push(fromRequest(log, "textDocument/hover", shown));
    delays.push(shown - log.moves.at(-1) - hovers.at(-1).shown);
  }
  const completions = [];
  const typed = [];
  for (let i = 0; i < 5; i++) {
    await clickOn("Turns_on");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("End");
    const { keys } = await speedLog();
    await whenSeen(".cm-tooltip-autocomplete li");
    await type("mod");
    const shown = await seenAt();
    const log = await speedLog();
    completions.push(fromRequest(log, "textDocument/completion", shown));
    typed.push(shown - log.keys[keys.length]);
    await page.keyboard.press("Escape");
    for (let k = 0; k < 3; k++) await page.keyboard.press("Backspace");
  }
  await session.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  const list = (times, key) => times.map((t) => t[key].toFixed(0)).join(", ");
  console.log(`# 4x slowed CPU, request to what appears: hover ${list(hovers, "shown")} ms, ` +
              `completion ${list(completions, "shown")} ms`);
  console.log(`#   of which the answer back from the worker: hover ${list(hovers, "back")} ms, ` +
              `completion ${list(completions, "back")} ms`);
  console.log(`#   before the request: the editor's hover delay ${ms(delays)} after the pointer stops; ` +
              `completion from the first key of "mod" ${ms(typed)} in all`);
  assert.deepEqual(problems, []);
});
