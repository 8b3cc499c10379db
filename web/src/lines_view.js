// A long text shown a line a row, of which only the rows in view (and a few around them) are
// in the page: laying out a listing of 2,000 lines after every compile held up the keys
// typed meanwhile, and a symbol listing of 100,000 lines took the page half a second.
const OVERSCAN = 40;

export class LinesView {
  // element: the scrolling box, given its rows' class and a fixed line height by the style.
  // onRow(row, index): dresses a row as it is drawn (its classes, its title).
  constructor(element, { onRow = () => {} } = {}) {
    this.element = element;
    this.onRow = onRow;
    this.lines = [];
    this.spacer = document.createElement("div");
    this.spacer.className = "lines-spacer";
    this.rows = document.createElement("div");
    this.rows.className = "lines-rows";
    this.spacer.append(this.rows);
    element.replaceChildren(this.spacer);
    this.drawn = [-1, -1];
    this.frame = 0;
    element.addEventListener("scroll", () => this.drawSoon(), { passive: true });
    new ResizeObserver(() => this.drawSoon()).observe(element);
  }

  // The text, whose last line ends in a newline or not.
  setText(text) {
    const lines = text === "" ? [] : text.split("\n");
    if (lines.at(-1) === "") lines.pop();
    this.setLines(lines);
  }

  // The lines, each without its newline.
  setLines(lines) {
    this.lines = lines;
    let widest = 0;
    for (const line of this.lines) widest = Math.max(widest, line.length);
    this.spacer.style.width = `calc(${widest}ch + 1em)`;
    this.element.dataset.lines = this.lines.length;
    this.redraw();
  }

  lineHeight() {
    if (!this.height) {
      const probe = document.createElement("div");
      probe.className = "lines-row";
      probe.textContent = "0";
      this.rows.append(probe);
      this.height = probe.getBoundingClientRect().height || 16;
      probe.remove();
    }
    return this.height;
  }

  // Draws again the rows in view, as for a new text or new dressing.
  redraw() {
    this.drawn = [-1, -1];
    this.draw();
  }

  drawSoon() {
    if (!this.frame) this.frame = requestAnimationFrame(() => this.draw());
  }

  draw() {
    cancelAnimationFrame(this.frame);
    this.frame = 0;
    const height = this.lineHeight();
    this.spacer.style.height = `${this.lines.length * height}px`;
    const top = Math.max(0, Math.floor(this.element.scrollTop / height) - OVERSCAN);
    const bottom = Math.min(this.lines.length, Math.ceil((this.element.scrollTop + this.element.clientHeight) / height) + OVERSCAN);
    if (top === this.drawn[0] && bottom === this.drawn[1]) return;
    this.drawn = [top, bottom];
    const rows = document.createDocumentFragment();
    for (let i = top; i < bottom; i++) {
      const row = document.createElement("div");
      row.className = "lines-row";
      row.textContent = this.lines[i];
      row.dataset.index = i;
      this.onRow(row, i);
      rows.append(row);
    }
    this.rows.style.transform = `translateY(${top * height}px)`;
    this.rows.replaceChildren(rows);
  }

  // Scrolls the row of this index into view, unless it is in view.
  reveal(index) {
    const height = this.lineHeight();
    const at = index * height;
    if (at < this.element.scrollTop || at + height > this.element.scrollTop + this.element.clientHeight)
      this.element.scrollTop = Math.max(0, at - this.element.clientHeight / 3);
    this.draw();
  }
}
