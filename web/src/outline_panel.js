// The outline of the shown tab: its declarations, macros and rules as the language server
// lists them, in a list whose entries move the cursor to their names. The server is asked
// only while the list is open.
import { LinesView } from "./lines_view.js";
import { PacedQuestion } from "./paced_question.js";

const KIND_WORDS = { 12: "macro", 13: "variable", 14: "constant", 20: "alias" };
// A larger text's outline took the server's worker seconds and tens of megabytes of answer.
const OUTLINE_LIMIT = 1 << 20;

// What an entry reads: a declaration's word and name ("timer siren"), a rule's name as the
// server gives it ("if (alarm = 1)"). The server calls a timer a variable; the text tells.
export function entryText(symbol, doc) {
  let word = KIND_WORDS[symbol.kind];
  if (!word) return symbol.name;
  if (word === "variable" && symbol.range.start.line < doc.lines) {
    const line = doc.line(symbol.range.start.line + 1).text;
    if (/^timer(?![\w.+-])/.test(line.slice(symbol.range.start.character))) word = "timer";
  }
  return `${word} ${symbol.name}`;
}

export class OutlinePanel {
  // box: the <details> the list is in; list: its element for the rows; note: where the
  // list says why it is empty; page: { view(), name() (the shown tab), ask(method) (the
  // server's answer about the shown tab as it is now) }
  constructor(box, list, note, page) {
    this.box = box;
    this.list = list;
    this.note = note;
    this.page = page;
    this.symbols = [];
    this.current = 0;
    this.rows = new LinesView(list, { onRow: (row, i) => this.dress(row, i) });
    this.question = new PacedQuestion(() => this.refresh());
    box.addEventListener("toggle", () => this.refreshSoon());
    list.addEventListener("keydown", (event) => this.onKey(event));
    // the entry chosen is named to the keys' reader while the list has them
    list.addEventListener("focus", () => this.markRows());
    list.addEventListener("blur", () => list.removeAttribute("aria-activedescendant"));
    list.addEventListener("click", (event) => {
      const row = event.target.closest(".lines-row");
      if (row) this.goTo(Number(row.dataset.index));
    });
    this.show([], "");
  }

  // The text has changed or another tab is shown.
  refreshSoon() {
    if (this.box.open) this.question.soon();
  }

  async refresh() {
    const view = this.page.view();
    if (!view || !this.box.open) return;
    const name = this.page.name();
    const doc = view.state.doc;
    if (doc.length > OUTLINE_LIMIT) {
      this.show([], `${name} is over ${OUTLINE_LIMIT >> 20} MB: its outline is left out.`);
      return;
    }
    const symbols = await this.page.ask("textDocument/documentSymbol");
    if (this.page.name() !== name || !symbols) return;
    this.show(symbols, `${name} declares nothing and has no rules.`);
  }

  show(symbols, empty) {
    const doc = this.page.view()?.state.doc;
    this.symbols = symbols;
    this.current = Math.min(this.current, Math.max(symbols.length - 1, 0));
    this.rows.setLines(symbols.map((s) => entryText(s, doc)));
    this.list.hidden = symbols.length === 0;
    this.note.textContent = symbols.length === 0 ? empty : "";
    this.box.querySelector("summary .count").textContent = symbols.length > 0 ? `(${symbols.length})` : "";
    this.markRows();
  }

  dress(row, i) {
    row.id = `outline-${i}`;
    row.setAttribute("role", "option");
    row.setAttribute("aria-selected", String(i === this.current));
    row.title = `line ${this.symbols[i].selectionRange.start.line + 1}`;
    if (i === this.current && document.activeElement === this.list) this.list.setAttribute("aria-activedescendant", row.id);
  }

  // The rows in the page told which is chosen, in place: a click's row must stay where it is.
  markRows() {
    for (const row of this.list.querySelectorAll("[role=option]"))
      row.setAttribute("aria-selected", String(Number(row.dataset.index) === this.current));
    const chosen = this.list.querySelector(`#outline-${this.current}`);
    if (chosen && document.activeElement === this.list) this.list.setAttribute("aria-activedescendant", chosen.id);
    else this.list.removeAttribute("aria-activedescendant");
  }

  // Up and down choose an entry, Enter goes to it.
  onKey(event) {
    const n = this.symbols.length;
    const page = Math.max(1, Math.floor(this.list.clientHeight / this.rows.lineHeight()) - 1);
    const to = { ArrowDown: this.current + 1, ArrowUp: this.current - 1, PageDown: this.current + page,
                 PageUp: this.current - page, Home: 0, End: n - 1 }[event.key];
    if (to !== undefined && n > 0) {
      this.current = Math.min(Math.max(to, 0), n - 1);
      this.rows.reveal(this.current);
      this.markRows();
    } else if (event.key === "Enter" && n > 0) {
      this.goTo(this.current);
    } else {
      return;
    }
    event.preventDefault();
  }

  // The cursor to the entry's name, in the text as it is now, and the keys to the editor.
  goTo(i) {
    const view = this.page.view();
    const symbol = this.symbols[i];
    if (!view || !symbol) return;
    this.current = i;
    this.markRows();
    const doc = view.state.doc;
    const { line, character } = symbol.selectionRange.start;
    const at = line >= doc.lines ? doc.length : Math.min(doc.line(line + 1).from + character, doc.line(line + 1).to);
    view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
    view.focus();
  }
}
