// Colours of the names from what the language server knows of them (its semantic tokens): a
// constant, a variable, a macro and its parameters, an alias as the word it stands for, which
// the grammar's highlighting cannot tell apart. Each name gets the classes "sem-" and its
// type and modifiers in the server's legend; the style sheet colours them. The tokens stay
// with each tab's state, and only the lines near the view are given marks, so that a large
// text costs no more to draw than a small one.
import { RangeSetBuilder, StateEffect, StateField } from "@codemirror/state";
import { Decoration, ViewPlugin } from "@codemirror/view";
import { PacedQuestion } from "./paced_question.js";

// Lines on either side of the view that get their marks too, so that a short scroll needs none.
const MARGIN = 100;

const setTokens = StateEffect.define();

// The tokens of a text: the text, and per token its line, start, length and mark.
const tokensField = StateField.define({
  create: () => null,
  update(tokens, tr) {
    for (const effect of tr.effects) if (effect.is(setTokens)) return effect.value;
    return tokens;
  },
});

// The first index whose value is at least wanted, in an ascending array.
function firstAtLeast(values, count, wanted) {
  let [low, high] = [0, count];
  while (low < high) {
    const mid = (low + high) >> 1;
    if (values[mid] < wanted) low = mid + 1;
    else high = mid;
  }
  return low;
}

function marksNear(view, tokens) {
  const doc = view.state.doc;
  const first = Math.max(0, doc.lineAt(view.viewport.from).number - 1 - MARGIN);
  const last = Math.min(doc.lines - 1, doc.lineAt(view.viewport.to).number - 1 + MARGIN);
  const builder = new RangeSetBuilder();
  let line = null;
  let end = 0;
  for (let i = firstAtLeast(tokens.line, tokens.count, first); i < tokens.count && tokens.line[i] <= last; i++) {
    if (line?.number !== tokens.line[i] + 1) line = doc.line(tokens.line[i] + 1);
    const from = Math.min(line.from + tokens.start[i], line.to);
    const to = Math.min(from + tokens.length[i], line.to);
    if (from < end || to === from) continue;
    builder.add(from, to, tokens.marks[i]);
    end = to;
  }
  return { marks: builder.finish(), lines: [first, last] };
}

// The marks of the lines near the view, drawn again when the tokens are new or the view
// moves past those lines. While the text differs from the tokens' (until the server has
// read the change) the marks move with the edits.
const colouring = ViewPlugin.fromClass(
  class {
    constructor(view) {
      this.tokens = view.state.field(tokensField);
      this.marks = Decoration.none;
      this.lines = null;
      this.draw(view);
    }

    update(update) {
      const tokens = update.state.field(tokensField);
      if (tokens !== this.tokens) {
        this.tokens = tokens;
        this.draw(update.view);
      } else if (update.docChanged) {
        this.marks = this.marks.map(update.changes);
      } else if (update.viewportChanged && this.fresh(update.state) && !this.covers(update.view)) {
        this.draw(update.view);
      }
    }

    fresh(state) {
      return this.tokens !== null && this.tokens.doc === state.doc;
    }

    covers(view) {
      const doc = view.state.doc;
      return this.lines !== null && doc.lineAt(view.viewport.from).number - 1 >= this.lines[0] &&
             doc.lineAt(view.viewport.to).number - 1 <= this.lines[1];
    }

    draw(view) {
      if (!this.fresh(view.state)) {
        this.marks = Decoration.none;
        this.lines = null;
        return;
      }
      ({ marks: this.marks, lines: this.lines } = marksNear(view, this.tokens));
    }
  },
  { decorations: (plugin) => plugin.marks },
);

// For each tab's state.
export const semanticColouring = [tokensField, colouring];

export class SemanticColouring {
  // page: { view(), name() (the shown tab), ask(method) (the server's answer about the shown
  // tab as it is now), legend() (the server's legend of the tokens, or null) }
  constructor(page) {
    this.page = page;
    this.marks = new Map();
    this.question = new PacedQuestion(() => this.refresh());
  }

  // The text has changed or another tab is shown.
  refreshSoon() {
    this.question.soon();
  }

  async refresh() {
    const view = this.page.view();
    const legend = this.page.legend();
    if (!view || !legend) return;
    const name = this.page.name();
    const doc = view.state.doc;
    const answer = await this.page.ask("textDocument/semanticTokens/full");
    // tokens of an earlier text would colour the wrong words; the next change asks again
    if (!answer || this.page.name() !== name || view.state.doc !== doc) return;
    view.dispatch({ effects: setTokens.of(this.tokensOf(answer.data, doc, legend)) });
  }

  // The server's tokens, each five numbers: the line after the last token's, the start
  // (after the last token's when on its line), the length, the type, the modifiers' bits.
  tokensOf(data, doc, legend) {
    const count = Math.floor(data.length / 5);
    const tokens = { doc, count, line: new Uint32Array(count), start: new Uint32Array(count),
                     length: new Uint32Array(count), marks: new Array(count) };
    let line = 0;
    let start = 0;
    for (let i = 0; i < count; i++) {
      const at = 5 * i;
      start = data[at] === 0 ? start + data[at + 1] : data[at + 1];
      line += data[at];
      tokens.line[i] = line;
      tokens.start[i] = start;
      tokens.length[i] = data[at + 2];
      tokens.marks[i] = this.markOf(data[at + 3], data[at + 4], legend);
    }
    return tokens;
  }

  markOf(type, modifiers, legend) {
    const key = modifiers * legend.tokenTypes.length + type;
    if (!this.marks.has(key)) {
      const names = [legend.tokenTypes[type], ...legend.tokenModifiers.filter((_, bit) => modifiers & (1 << bit))];
      this.marks.set(key, Decoration.mark({ class: names.filter(Boolean).map((n) => `sem-${n}`).join(" ") }));
    }
    return this.marks.get(key);
  }
}
