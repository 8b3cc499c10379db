// Highlighting of the rule language from the VS Code grammar of editors/, so that the page
// colours the same words as the editor support does (tests/editors checks those against the
// compiler's own tables).
import { StreamLanguage } from "@codemirror/language";
import { tags } from "@lezer/highlight";
import grammar from "../../editors/vscode/syntaxes/rul.tmLanguage.json";

// The grammar's scope names, by their longest known prefix, as the editor's tags.
const scopeTags = [
  ["comment", tags.lineComment],
  ["keyword.control.import", tags.moduleKeyword],
  ["string.unquoted.include", tags.special(tags.string)],
  ["support.constant.command", tags.special(tags.string)],
  ["string", tags.string],
  ["invalid", tags.invalid],
  ["keyword.operator", tags.operator],
  ["constant.numeric", tags.number],
  ["keyword.control", tags.controlKeyword],
  ["storage.type", tags.definitionKeyword],
  ["support.function", tags.function(tags.variableName)],
  ["support.constant", tags.constant(tags.variableName)],
  ["variable", tags.variableName],
  ["punctuation.section.block", tags.brace],
  ["punctuation.section.parens", tags.paren],
  ["punctuation", tags.punctuation],
];

function tokenName(scope) {
  const i = scopeTags.findIndex(([prefix]) => scope === prefix || scope.startsWith(prefix + "."));
  return i < 0 ? null : `rul${i}`;
}

// The grammar's patterns take a group "(?i:...)" that ignores letter case; it is spelt out
// here with a class of both cases per letter, for every browser's regular expressions.
function withoutCaseGroups(source) {
  let out = "";
  for (let i = 0; i < source.length; ) {
    if (!source.startsWith("(?i:", i)) {
      const step = source[i] === "\\" ? 2 : 1;
      out += source.slice(i, i + step);
      i += step;
      continue;
    }
    out += "(?:";
    let depth = 1;
    for (i += 4; i < source.length && depth > 0; i++) {
      const ch = source[i];
      if (ch === "\\") {
        out += source.slice(i, i + 2);
        i++;
      } else if (/[A-Za-z]/.test(ch)) {
        out += `[${ch.toLowerCase()}${ch.toUpperCase()}]`;
      } else {
        if (ch === "(") depth++;
        if (ch === ")") depth--;
        out += ch;
      }
    }
  }
  return out;
}

const sticky = (source) => new RegExp(withoutCaseGroups(source), "y");

// The top-level patterns in the grammar's order, its includes followed.
function rulesOf(patterns) {
  const rules = [];
  for (const p of patterns) {
    const target = p.include ? grammar.repository[p.include.slice(1)] : p;
    if (target.patterns) {
      rules.push(...rulesOf(target.patterns));
    } else if (target.begin) {
      rules.push({
        regex: sticky(target.begin),
        token: tokenName(target.beginCaptures?.["1"]?.name ?? target.name),
        then: { regex: sticky(target.end), token: tokenName(target.endCaptures["0"].name) },
      });
    } else {
      // a text with a fixed meaning shows as such, quotes and all
      const inner = Object.values(target.captures ?? {}).find((c) => c.name.startsWith("support."));
      rules.push({ regex: sticky(target.match), token: tokenName(inner?.name ?? target.name) });
    }
  }
  return rules;
}

const rules = rulesOf(grammar.patterns);

function matchAt(stream, regex) {
  regex.lastIndex = stream.pos;
  const m = regex.exec(stream.string);
  if (!m || m[0].length === 0) return false;
  stream.pos += m[0].length;
  return true;
}

export const rulLanguage = StreamLanguage.define({
  name: "rul",
  startState: () => ({ pending: null }),
  copyState: (state) => ({ pending: state.pending }),
  token(stream, state) {
    if (stream.eatSpace()) return null;
    // an include's file name may stand on a later line
    if (state.pending) {
      const pending = state.pending;
      state.pending = null;
      if (matchAt(stream, pending.regex)) return pending.token;
    }
    for (const rule of rules) {
      if (matchAt(stream, rule.regex)) {
        if (rule.then) state.pending = rule.then;
        return rule.token;
      }
    }
    stream.next();
    return null;
  },
  tokenTable: Object.fromEntries(scopeTags.map(([, tag], i) => [`rul${i}`, tag])),
  languageData: { commentTokens: { line: "//" } },
});
