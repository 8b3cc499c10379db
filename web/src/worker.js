// Runs rulc and ruld away from the page, so that a long compile never stops the editor and a
// run that never ends can be stopped by ending the worker. The page starts this script with
// the tools' scripts (rulc.js, ruld.js) before it, and sends their compiled modules first.
import { runTool } from "./run_tool.js";

let tools = null;

// The files of each folder as last sent, as bytes: the page sends only what changed, so that
// a large file is copied and encoded once, not on every run.
const folders = new Map();
const encoder = new TextEncoder();

function filesOf(folder, changed, names) {
  if (!folders.has(folder)) folders.set(folder, new Map());
  const kept = folders.get(folder);
  for (const [name, data] of Object.entries(changed))
    kept.set(name, typeof data === "string" ? encoder.encode(data) : data);
  for (const name of [...kept.keys()]) if (!names.includes(name)) kept.delete(name);
  return Object.fromEntries(names.map((name) => [name, kept.get(name)]));
}

self.onmessage = async ({ data: { modules, id, tool, args, folder, changed, names } }) => {
  if (modules) {
    tools = {
      rulc: { program: "rulc", factory: self.createRulc, wasm: modules.rulc },
      ruld: { program: "ruld", factory: self.createRuld, wasm: modules.ruld },
    };
    return;
  }
  try {
    const started = performance.now();
    const result = await runTool(tools[tool], args, filesOf(folder, changed, names));
    result.ms = performance.now() - started;
    const buffers = [result.stdout.buffer, result.stderr.buffer];
    for (const bytes of Object.values(result.files)) buffers.push(bytes.buffer);
    self.postMessage({ id, ...result }, buffers);
  } catch (error) {
    self.postMessage({ id, error: String(error && error.message ? error.message : error) });
  }
};
