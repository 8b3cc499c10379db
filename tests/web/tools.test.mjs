// The WebAssembly rulc and ruld, run as the page runs them, give the console tools' status,
// standard output, standard error and files byte for byte.
//   node --no-experimental-fetch tools.test.mjs <wasm build> <console build> <examples>
// Exits with status 77 (skipped) when the console tools are not built.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

const [wasmBuild, consoleBuild, examplesDir] = process.argv.slice(2);
const consoleTool = (name) => path.join(consoleBuild, name);
for (const name of ["rulc", "ruld"]) {
  if (!fs.existsSync(consoleTool(name))) {
    console.log(`SKIPPED: no console ${name} in ${consoleBuild} (build the default preset)`);
    process.exit(77);
  }
}

const here = path.dirname(fileURLToPath(import.meta.url));
const { loadTool, runTool } = await import(
  pathToFileURL(path.join(here, "../../web/src/run_tool.js")).href
);
const require = createRequire(import.meta.url);
const load = (name) =>
  loadTool(name, require(path.join(wasmBuild, `${name}.js`)),
           fs.readFileSync(path.join(wasmBuild, `${name}.wasm`)));
const tools = { rulc: await load("rulc"), ruld: await load("ruld") };

// The console tool in a fresh folder holding the same files.
function runConsole(name, args, files) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "web-tools-"));
  try {
    for (const [file, data] of Object.entries(files)) fs.writeFileSync(path.join(dir, file), data);
    // invoked by its bare name, as the page names it
    const run = spawnSync(consoleTool(name), args, { cwd: dir, input: "", argv0: name });
    const outputs = {};
    for (const file of fs.readdirSync(dir)) outputs[file] = fs.readFileSync(path.join(dir, file));
    return { status: run.status, stdout: run.stdout, stderr: run.stderr, files: outputs };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const bytes = (data) => Buffer.from(typeof data === "string" ? Buffer.from(data) : data);

async function expectSame(name, args, files) {
  const want = runConsole(name, args, files);
  const got = await runTool(tools[name], args, files);
  const label = `${name} ${args.join(" ")}`;
  assert.equal(got.status, want.status, `${label}: status`);
  assert.equal(bytes(got.stderr).toString("latin1"), want.stderr.toString("latin1"), `${label}: stderr`);
  assert.ok(bytes(got.stdout).equals(want.stdout), `${label}: stdout differs`);
  assert.deepEqual(Object.keys(got.files).sort(), Object.keys(want.files).sort(), `${label}: files`);
  for (const file of Object.keys(want.files))
    assert.ok(bytes(got.files[file]).equals(want.files[file]), `${label}: ${file} differs`);
  return got;
}

const examples = {};
for (const file of fs.readdirSync(examplesDir))
  if (/\.(rul|inc)$/.test(file)) examples[file] = fs.readFileSync(path.join(examplesDir, file));
const programs = Object.keys(examples).filter((f) => f.endsWith(".rul")).sort();

test("every example compiles to the same image, listing and messages", async () => {
  assert.ok(programs.length > 0);
  for (const program of programs)
    for (const options of [[], ["-n"], ["-m"], ["-w"], ["-m", "-w"]])
      await expectSame("rulc", [...options, program], examples);
});

test("rulc's errors and usage are the console's", async () => {
  const cases = [
    { args: ["main.rul"], files: { "main.rul": "variable x;\ninclude missing.inc\n" } },
    { args: ["main.rul"], files: { "main.rul": "variable x;\nif (x > 1) {\n  y = 2;\n}\n" } },
    { args: ["main.rul"], files: { "main.rul": "variable x;\nif (x > 1) { x = 2; } x\0 = 3;\n" } },
    { args: ["main.rul"], files: { "main.rul": "variable x;\nif (x > 1) {\n  x = 2\n}\n" } },
    { args: ["main.rul"], files: { "main.rul": "" } },
    { args: ["-f", "a.img", "-s", "a.txt", "porch.rul"], files: examples },
    { args: ["-f", "porch.rul", "porch.rul"], files: examples },
    { args: ["missing.rul"], files: {} },
    { args: ["-m", "-n", "porch.rul"], files: examples },
    { args: ["-x", "porch.rul"], files: examples },
    { args: ["-v"], files: {} },
    { args: ["-h"], files: {} },
    { args: ["-c", "porch.rul"], files: examples },
    { args: [], files: {} },
  ];
  for (const { args, files } of cases) await expectSame("rulc", args, files);
});

test("every example's image lists and decompiles as the console lists it", async () => {
  for (const program of programs) {
    const compiled = runConsole("rulc", [program], examples).files;
    const base = program.replace(/\.rul$/, "");
    const image = compiled[`${base}.pgm`];
    assert.ok(image, `no image of ${program}`);
    const files = { "in.pgm": image, "in.sym": compiled[`${base}.sym`] };
    for (const options of [[], ["-a"], ["-b", "-l"], ["-s"], ["-s", "-k"], ["-s", "-a", "-c"],
                           ["-s", "-y", "in.sym"], ["-c", "-m", "-n", "-o"], ["-f", "out.lst"]])
      await expectSame("ruld", [...options, "in.pgm"], files);
  }
});

test("ruld's errors on damaged images are the console's", async () => {
  let seed = 7;
  const random = new Uint8Array(176128).map(() => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24);
  const cases = [
    { args: ["in.pgm"], files: { "in.pgm": random } },
    { args: ["-s", "in.pgm"], files: { "in.pgm": random } },
    { args: ["-a", "in.pgm"], files: { "in.pgm": random } },
    { args: ["in.pgm"], files: { "in.pgm": random.subarray(0, 1000) } },
    { args: ["in.pgm"], files: { "in.pgm": new Uint8Array(0) } },
    { args: ["missing.pgm"], files: {} },
    { args: ["-k", "in.pgm"], files: { "in.pgm": random } },
    { args: ["-y", "in.sym", "in.pgm"], files: { "in.pgm": random, "in.sym": "" } },
    { args: ["-s", "-y", "missing.sym", "in.pgm"], files: { "in.pgm": random } },
    { args: ["-s", "-y", "in.sym", "in.pgm"], files: { "in.pgm": random, "in.sym": random } },
    { args: ["-v"], files: {} },
    { args: [], files: {} },
  ];
  for (const { args, files } of cases) await expectSame("ruld", args, files);
});

test("a run leaves nothing behind for the next", async () => {
  const bad = { "main.rul": "variable x;\nif (x > 1) { y = 2; }\n" };
  const good = { "main.rul": "variable x;\nif (x > 1) { x = 2; }\n" };
  const first = await runTool(tools.rulc, ["main.rul"], good);
  await runTool(tools.rulc, ["main.rul"], bad);
  const again = await runTool(tools.rulc, ["main.rul"], good);
  assert.equal(again.status, 0);
  assert.ok(bytes(again.files["main.pgm"]).equals(bytes(first.files["main.pgm"])));
  assert.ok(bytes(again.files["main.sym"]).equals(bytes(first.files["main.sym"])));
});
