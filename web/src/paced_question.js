// A question to the language server that is asked again after the text changes: once at a
// time, after a pause in the changes, and the longer its last answer took the longer the
// pause, since a large document's answer can keep the server's worker busy for seconds.
export class PacedQuestion {
  // ask(): a promise of the question asked and its answer used
  constructor(ask, pauseMs = 150) {
    this.ask = ask;
    this.pauseMs = pauseMs;
    this.tookMs = 0;
    this.timer = null;
    this.asking = false;
    this.again = false;
  }

  soon() {
    if (this.asking) {
      this.again = true;
      return;
    }
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.now(), Math.max(this.pauseMs, 2 * this.tookMs));
  }

  async now() {
    clearTimeout(this.timer);
    this.timer = null;
    this.asking = true;
    const started = performance.now();
    try {
      await this.ask();
    } catch {
      // a server that fails or restarts is asked again at the next change
    } finally {
      this.tookMs = performance.now() - started;
      this.asking = false;
      if (this.again) {
        this.again = false;
        this.soon();
      }
    }
  }
}
