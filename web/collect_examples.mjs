// Writes the programs of examples/ as one JSON file for the page's menu, so that they load
// with the page and need no request of their own.
//   node collect_examples.mjs <examples folder> <output .json>
import fs from "node:fs";
import path from "node:path";

const [dir, out] = process.argv.slice(2);
const files = {};
for (const name of fs.readdirSync(dir).sort())
  if (/\.(rul|inc)$/.test(name)) files[name] = fs.readFileSync(path.join(dir, name), "utf8");
fs.writeFileSync(out, JSON.stringify(files));
