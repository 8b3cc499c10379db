// Writes the manual of docs/ as HTML pages for the page to link to, so that the manual comes
// with the page and needs no other site. Reads only the Markdown the manual is written in:
// headings, paragraphs, lists, tables, fenced code, and `code`, **bold**, *emphasis*,
// [links] and ![pictures] in a line.
//   node manual_pages.mjs <docs folder> <output folder> <page.md>...
import fs from "node:fs";
import path from "node:path";

const [docs, out, ...pages] = process.argv.slice(2);

const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

// The anchors that the manual's links name: the heading in lower case, its punctuation
// dropped and its spaces as hyphens.
const slug = (heading) => heading.toLowerCase().replace(/[^\w\- ]/g, "").replace(/ /g, "-");

// The address of a link in the pages, or null for a file that is not one of them (a page
// for developers, a source file), whose words are then shown without a link.
function link(target) {
  const [file, anchor] = target.split("#");
  if (/^[a-z]+:/.test(file)) return target;
  if (file === "") return `#${anchor}`;
  const name = path.basename(file, ".md");
  if (file.endsWith(".md") && pages.includes(`${name}.md`)) return `${name}.html${anchor ? `#${anchor}` : ""}`;
  return null;
}

// A picture of docs/, copied beside the pages.
function image(target, words) {
  const from = path.join(docs, target);
  if (!fs.existsSync(from)) return words;
  fs.mkdirSync(path.dirname(path.join(out, target)), { recursive: true });
  fs.copyFileSync(from, path.join(out, target));
  return `<img src="${target}" alt="${words}">`;
}

function inline(text) {
  // the code spans stand aside while the rest is read, as their text is shown as it is
  const codes = [];
  const held = text.replace(/(`+)(.*?)\1/g, (_, ticks, code) => {
    codes.push(`<code>${escape(code.trim())}</code>`);
    return `\u0000${codes.length - 1}\u0000`;
  });
  return escape(held)
    .replace(/!\[([^\]]*)\]\(([^)\s]+)\)/g, (_, words, target) => image(target, words))
    .replace(/\[([^\]]+)\]\(([^)\s]+)\)/g, (_, words, target) => (link(target) ? `<a href="${link(target)}">${words}</a>` : words))
    .replace(/\*\*(.+?)\*\*/g, "<strong>$1</strong>")
    .replace(/(^|[\s(])\*([^*\s][^*]*)\*/g, "$1<em>$2</em>")
    .replace(/\u0000(\d+)\u0000/g, (_, n) => codes[Number(n)]);
}

const cells = (row) => row.trim().replace(/^\||\|$/g, "").split(/(?<!\\)\|/).map((c) => inline(c.trim().replace(/\\\|/g, "|")));

function convert(markdown) {
  const lines = markdown.split("\n");
  const html = [];
  let title = "";
  for (let i = 0; i < lines.length; ) {
    const line = lines[i];
    if (line.startsWith("```")) {
      const code = [];
      for (i++; i < lines.length && !lines[i].startsWith("```"); i++) code.push(lines[i]);
      i++;
      html.push(`<pre><code>${escape(code.join("\n"))}</code></pre>`);
    } else if (/^#{1,6} /.test(line)) {
      const level = line.indexOf(" ");
      const text = line.slice(level + 1).trim();
      if (!title) title = text.replace(/`/g, "");
      html.push(`<h${level} id="${slug(text)}">${inline(text)}</h${level}>`);
      i++;
    } else if (line.startsWith("|")) {
      const rows = [];
      for (; i < lines.length && lines[i].startsWith("|"); i++) rows.push(lines[i]);
      const body = rows.slice(2).map((r) => `<tr>${cells(r).map((c) => `<td>${c}</td>`).join("")}</tr>`);
      html.push(`<table><thead><tr>${cells(rows[0]).map((c) => `<th>${c}</th>`).join("")}</tr></thead><tbody>${body.join("")}</tbody></table>`);
    } else if (/^(\s*)([-*]|\d+\.) /.test(line)) {
      const ordered = /^\s*\d+\. /.test(line);
      const items = [];
      for (; i < lines.length && lines[i].trim() !== ""; i++) {
        if (/^([-*]|\d+\.) /.test(lines[i])) items.push(lines[i].replace(/^([-*]|\d+\.) /, ""));
        else items[items.length - 1] += " " + lines[i].trim();
      }
      const tag = ordered ? "ol" : "ul";
      html.push(`<${tag}>${items.map((item) => `<li>${inline(item)}</li>`).join("")}</${tag}>`);
    } else if (line.trim() === "") {
      i++;
    } else {
      const text = [];
      for (; i < lines.length && lines[i].trim() !== "" && !/^(```|#{1,6} |\|)/.test(lines[i]); i++) text.push(lines[i]);
      const indented = text.every((t) => t.startsWith("    "));
      html.push(indented ? `<pre><code>${escape(text.map((t) => t.slice(4)).join("\n"))}</code></pre>` : `<p>${inline(text.join(" "))}</p>`);
    }
  }
  return { title, body: html.join("\n") };
}

fs.mkdirSync(out, { recursive: true });
for (const page of pages) {
  const { title, body } = convert(fs.readFileSync(path.join(docs, page), "utf8"));
  fs.writeFileSync(
    path.join(out, page.replace(/\.md$/, ".html")),
    `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<title>${escape(title)}</title>
<link rel="icon" href="data:,">
<link rel="stylesheet" href="manual.css">
</head>
<body>
<nav><a href="manual.html">The manual</a> &middot; <a href="../index.html">Back to the page</a></nav>
<main>
${body}
</main>
</body>
</html>
`,
  );
}
fs.writeFileSync(
  path.join(out, "manual.css"),
  `body { font: 15px/1.5 system-ui, sans-serif; max-width: 52em; margin: 0 auto; padding: 0 1em 3em; }
nav { padding: 0.6em 0; border-bottom: 1px solid #8884; }
pre { overflow: auto; padding: 0.5em; background: #8881; }
code { font-family: ui-monospace, monospace; font-size: 0.92em; }
table { border-collapse: collapse; display: block; overflow: auto; }
th, td { border: 1px solid #8886; padding: 0.2em 0.5em; vertical-align: top; text-align: left; }
img { max-width: 100%; }
`,
);
