// rul-lsp driven through the protocol's own client library, one scenario per feature: each
// scenario starts a server in a fresh workspace folder of its files and talks to it as an
// editor would. RUL_LSP names the server.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  createProtocolConnection, StreamMessageReader, StreamMessageWriter, ErrorCodes,
} from 'vscode-languageserver-protocol/node.js';

const server = process.env.RUL_LSP;
const skip = !server && 'RUL_LSP is not set';
const timeoutMs = 20000;

const Severity = { Error: 1, Warning: 2 };

// A running server in a workspace folder holding files (name -> text).
class Session {
  constructor(files = {}) {
    this.dir = mkdtempSync(join(tmpdir(), 'rul-lsp-'));
    for (const [name, text] of Object.entries(files)) this.write(name, text);
    this.process = spawn(server, [], { cwd: this.dir, stdio: ['pipe', 'pipe', 'pipe'] });
    this.stderr = '';
    this.process.stderr.on('data', (chunk) => { this.stderr += chunk; });
    this.exited = new Promise((resolve) => {
      this.process.on('exit', (code, signal) => resolve({ code, signal }));
    });
    this.connection = createProtocolConnection(
      new StreamMessageReader(this.process.stdout), new StreamMessageWriter(this.process.stdin));
    this.waiters = [];   // each takes a publication of diagnostics, or leaves it
    this.connection.onNotification('textDocument/publishDiagnostics', (params) => {
      this.waiters = this.waiters.filter((w) => !w(params));
    });
    // the watches the server asks the editor for
    this.registrations = [];
    this.connection.onRequest('client/registerCapability', (params) => {
      this.registrations.push(...params.registrations);
      return null;
    });
    this.connection.listen();
  }

  write(name, text) {
    const path = join(this.dir, name);
    mkdirSync(join(path, '..'), { recursive: true });
    writeFileSync(path, text);
  }

  uri(name) { return pathToFileURL(join(this.dir, name)).href; }

  // folders: the workspace folders inside the session's folder; the folder itself by default.
  async initialize(folders = ['.']) {
    const result = await this.connection.sendRequest('initialize', {
      processId: process.pid,
      rootUri: pathToFileURL(this.dir).href,
      workspaceFolders: folders.map((f) => ({ uri: pathToFileURL(join(this.dir, f)).href, name: f })),
      capabilities: {
        textDocument: {
          synchronization: { dynamicRegistration: false },
          publishDiagnostics: { relatedInformation: true },
          hover: { contentFormat: ['markdown', 'plaintext'] },
          completion: { completionItem: { snippetSupport: true } },
          signatureHelp: { signatureInformation: { parameterInformation: { labelOffsetSupport: true } } },
          documentSymbol: { hierarchicalDocumentSymbolSupport: true },
          rename: { prepareSupport: true },
          semanticTokens: {
            requests: { full: true }, tokenTypes: [], tokenModifiers: [], formats: ['relative'],
          },
          inlayHint: {},
          codeLens: {},
          codeAction: { codeActionLiteralSupport: { codeActionKind: { valueSet: ['quickfix'] } } },
        },
        workspace: { workspaceFolders: true, didChangeWatchedFiles: { dynamicRegistration: true } },
      },
    });
    this.capabilities = result.capabilities;
    this.connection.sendNotification('initialized', {});
    return result;
  }

  open(name, text) {
    const uri = this.uri(name);
    this.connection.sendNotification('textDocument/didOpen',
      { textDocument: { uri, languageId: 'rul', version: 1, text } });
    return uri;
  }

  // The diagnostics of the next publication for uri that accept takes.
  diagnostics(uri, accept = () => true) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(
        `no diagnostics for ${uri} within ${timeoutMs} ms; stderr: ${this.stderr}`)),
      timeoutMs);
      this.waiters.push((params) => {
        if (params.uri !== uri || !accept(params.diagnostics)) return false;
        clearTimeout(timer);
        resolve(params.diagnostics);
        return true;
      });
    });
  }

  request(method, params) {
    let timer;
    return Promise.race([
      this.connection.sendRequest(method, params),
      new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`no answer to ${method}`)), timeoutMs);
      }),
    ]).finally(() => clearTimeout(timer));
  }

  // Raw bytes on the server's input, beside the library's own messages.
  raw(bytes) { this.process.stdin.write(bytes); }

  async close() {
    if (this.process.exitCode === null && this.process.signalCode === null) {
      this.process.kill('SIGKILL');
      await this.exited;
    }
    this.connection.dispose();
    rmSync(this.dir, { recursive: true, force: true });
  }
}

const at = (line, character) => ({ line, character });
const doc = (uri) => ({ textDocument: { uri } });
const hoverText = (hover) => {
  assert.ok(hover, 'no hover');
  const c = hover.contents;
  const part = (p) => (typeof p === 'string' ? p : p.value);
  return Array.isArray(c) ? c.map(part).join('\n') : part(c);
};
const labels = (items) => (Array.isArray(items) ? items : items.items).map((i) => i.label);
const find = (items, label) => (Array.isArray(items) ? items : items.items)
  .find((i) => i.label === label);
const hintText = (hint) => (typeof hint.label === 'string'
  ? hint.label : hint.label.map((p) => p.value).join(''));
const locations = (result) => (Array.isArray(result) ? result : [result]).map((l) => ({
  uri: l.uri ?? l.targetUri, line: (l.range ?? l.targetSelectionRange).start.line,
}));
const flatSymbols = (symbols) => symbols.flatMap((s) => [s, ...flatSymbols(s.children ?? [])]);

// Each scenario gets a session on its files, initialized unless raw is set.
const scenarios = [
  {
    name: 'diagnostics: a fatal error as rulc gives it, on its token, cleared by the fix',
    async run(s) {
      const uri = s.open('porch.rul', 'variable x;\nif (hall = 1) x = 2;\n');
      const [d, ...rest] = await s.diagnostics(uri);
      assert.deepEqual(rest, []);
      assert.equal(d.message, 'Symbol "hall" not previously defined');
      assert.equal(d.severity, Severity.Error);
      assert.equal(d.source, 'rulc');
      assert.equal(d.code, 11);
      assert.deepEqual(d.range, { start: at(1, 4), end: at(1, 8) });
      // The declaration typed in as an edit of one line.
      const incremental = (s.capabilities.textDocumentSync?.change
        ?? s.capabilities.textDocumentSync) === 2;
      const change = incremental
        ? { range: { start: at(1, 0), end: at(1, 0) }, text: 'variable hall;\n' }
        : { text: 'variable x;\nvariable hall;\nif (hall = 1) x = 2;\n' };
      s.connection.sendNotification('textDocument/didChange',
        { textDocument: { uri, version: 2 }, contentChanges: [change] });
      assert.deepEqual(await s.diagnostics(uri), []);
    },
  },
  {
    name: 'diagnostics: every warning, as a warning on its line',
    async run(s) {
      const uri = s.open('spare.rul',
        'variable spare;\nconstant Friday = 6;\nif (day_of_week = Friday) send_page(1);\n');
      const got = (await s.diagnostics(uri)).map((d) =>
        [d.range.start.line, d.severity, d.source, d.message]);
      assert.deepEqual(got.sort(), [
        [0, Severity.Warning, 'rulc', 'Variable number "spare" defined, but not used'],
        [1, Severity.Warning, 'rulc', 'Overwriting system definition of Friday (was 5, now 6)'],
      ]);
    },
  },
  {
    name: 'diagnostics: an error in an include file, on that file and on the include line',
    files: { 'lib/names.inc': 'constant PORCH = 1;\nif (hall = 1) send_page(2);\n' },
    async run(s) {
      const included = s.uri('lib/names.inc');
      const onInclude = s.diagnostics(included, (ds) => ds.length > 0);
      const uri = s.open('main.rul', '# the house\ninclude lib/names.inc\nif (month = 1) send_page(1);\n');
      const [main] = await s.diagnostics(uri, (ds) => ds.length > 0);
      const [inc] = await onInclude;
      assert.equal(inc.message, 'Symbol "hall" not previously defined');
      assert.equal(inc.code, 11);
      assert.deepEqual(inc.range, { start: at(1, 4), end: at(1, 8) });
      assert.equal(main.severity, Severity.Error);
      assert.equal(main.code, 11);
      assert.equal(main.range.start.line, 1);
      assert.match(main.message, /Symbol "hall" not previously defined/);
    },
  },
  {
    name: 'diagnostics: an open include file is read from its unsaved text',
    files: { 'names.inc': 'constant PORCH = 1;\n' },
    async run(s) {
      s.open('names.inc', 'constant PORCH = 1;\nconstant HALL = 2;\n');
      const uri = s.open('main.rul', 'include names.inc\nif (month = HALL) send_page(PORCH);\n');
      assert.deepEqual(await s.diagnostics(uri), []);
    },
  },
  {
    name: 'diagnostics: a parse error with what the parser expected beside it',
    async run(s) {
      const uri = s.open('semicolon.rul', 'if (month = 1) send_page(1)\nif (month = 2) send_page(2);\n');
      const [d] = await s.diagnostics(uri);
      assert.equal(d.message, "parse error at 'if'");
      assert.equal(d.code, 1);
      assert.deepEqual(d.range, { start: at(1, 0), end: at(1, 2) });
      assert.ok(d.relatedInformation?.length, 'no related information');
      assert.match(d.relatedInformation.map((r) => r.message).join('\n'), /^expected .*';'/m);
    },
  },
  {
    name: 'code action: a misspelt name changed to the declared one, which clears its error',
    async run(s) {
      const text = 'variable LIGHT_TIME;\nif (LIGHT_TIM > 1) LIGHT_TIME = 0;\n';
      const uri = s.open('fix.rul', text);
      const [d] = await s.diagnostics(uri);
      assert.equal(d.message, 'Symbol "LIGHT_TIM" not previously defined');
      const actions = await s.request('textDocument/codeAction',
        { ...doc(uri), range: d.range, context: { diagnostics: [d], only: ['quickfix'] } });
      const change = actions.find((a) => a.title === 'Change to LIGHT_TIME');
      assert.ok(change, `no change among ${actions.map((a) => a.title)}`);
      assert.equal(change.kind, 'quickfix');
      assert.deepEqual(change.diagnostics, [d]);
      const [edit, ...more] = change.edit.changes[uri];
      assert.deepEqual(more, []);
      assert.deepEqual(edit, { range: { start: at(1, 4), end: at(1, 13) }, newText: 'LIGHT_TIME' });
      // the edit made as an editor makes it: the range it replaces
      s.connection.sendNotification('textDocument/didChange',
        { textDocument: { uri, version: 2 }, contentChanges: [{ range: edit.range, text: edit.newText }] });
      assert.deepEqual(await s.diagnostics(uri), []);
    },
  },
  {
    name: 'hover: a statement word shows its form and description',
    async run(s) {
      const uri = s.open('page.rul', 'if (month = 1) send_page(15);\n');
      await s.diagnostics(uri);
      const text = hoverText(await s.request('textDocument/hover', { ...doc(uri), position: at(0, 17) }));
      assert.match(text, /send_page\(/);
      assert.match(text, /page 1\.\.15/);
    },
  },
  {
    name: 'hover: declared names show kind, number, value and definition; predefined names too',
    files: { 'names.inc': 'constant PORCH = 7;\n' },
    async run(s) {
      const uri = s.open('hover.rul', [
        'include names.inc',
        'variable a;',
        'variable (5) b;',
        'timer t;',
        'alias when = "if";',
        'macro flash(string lamp, number times) { transmit_x10(lamp, times); }',
        'when (b = 1 && t = 2 && day_of_week = Saturday) { a = PORCH; flash("A/21", 2); }',
        '',
      ].join('\n'));
      await s.diagnostics(uri);
      const hover = async (character) => hoverText(
        await s.request('textDocument/hover', { ...doc(uri), position: at(6, character) }));
      assert.match(await hover(6), /variable/i);
      assert.match(await hover(6), /\b5\b/);
      assert.match(await hover(15), /timer/i);
      assert.match(await hover(15), /\b0\b/);
      assert.match(await hover(1), /alias/i);
      assert.match(await hover(1), /\bif\b/);
      assert.match(await hover(40), /\S/);   // Saturday, predefined
      const porch = await hover(56);
      assert.match(porch, /constant/i);
      assert.match(porch, /\b7\b/);
      assert.match(porch, /names\.inc/);
      const flash = await hover(63);
      assert.match(flash, /macro/i);
      assert.match(flash, /lamp/);
      assert.match(flash, /times/);
    },
  },
  {
    name: 'completion: statement words with snippets where an action goes, names in a condition',
    async run(s) {
      const text = 'variable level;\ntimer t;\nmacro beep() { send_page(1); }\nif (level = 1) \n';
      const uri = s.open('complete.rul', text);
      await s.diagnostics(uri);
      const action = await s.request('textDocument/completion', { ...doc(uri), position: at(3, 15) });
      const page = find(action, 'send_page');
      assert.ok(page, `no send_page among ${labels(action)}`);
      assert.equal(page.insertTextFormat, 2);
      assert.match(page.insertText ?? page.textEdit?.newText, /send_page\(\$\{?1/);
      assert.ok(find(action, 'beep'), 'no macro beep');
      assert.ok(find(action, 'level'), 'no variable level where an assignment may go');
      assert.ok(!find(action, 'time_of_day'), 'a condition word where an action goes');
      const condition = await s.request('textDocument/completion', { ...doc(uri), position: at(3, 4) });
      for (const word of ['level', 't', 'time_of_day', 'module_point']) {
        assert.ok(find(condition, word), `no ${word} in a condition`);
      }
      assert.ok(!find(condition, 'send_page'), 'an action word in a condition');
    },
  },
  {
    name: 'signature help: the operand one is in, for statement forms and macro calls',
    async run(s) {
      const text = 'macro flash(string lamp, number times) { transmit_x10(lamp, times); }\n'
        + 'if (month = 1) { transmit_x10("A", Dim, 2); flash("B/21", 3); }\n';
      const uri = s.open('signature.rul', text);
      await s.diagnostics(uri);
      const help = async (character) => {
        const h = await s.request('textDocument/signatureHelp', { ...doc(uri), position: at(1, character) });
        assert.ok(h?.signatures?.length, `no signature at ${character}`);
        const active = h.signatures[h.activeSignature ?? 0];
        return { label: active.label, parameter: active.activeParameter ?? h.activeParameter };
      };
      const x10 = await help(37);   // on Dim
      assert.match(x10.label, /transmit_x10/);
      assert.equal(x10.parameter, 1);
      const flash = await help(58);  // on 3
      assert.match(flash.label, /flash/);
      assert.match(flash.label, /times/);
      assert.equal(flash.parameter, 1);
    },
  },
  {
    name: 'definition and references across include files',
    files: { 'names.inc': '# names\nconstant PORCH = 1;\nvariable visitors;\n' },
    async run(s) {
      const uri = s.open('main.rul',
        'include names.inc\nif (visitors = 1) module_point(PORCH, 2, Turns_on);\nif (month = 2) visitors = PORCH;\n');
      await s.diagnostics(uri);
      const inc = s.uri('names.inc');
      const definition = await s.request('textDocument/definition', { ...doc(uri), position: at(1, 32) });
      assert.deepEqual(locations(definition), [{ uri: inc, line: 1 }]);
      const references = await s.request('textDocument/references',
        { ...doc(uri), position: at(1, 5), context: { includeDeclaration: true } });
      const key = (l) => `${l.uri === inc ? 'inc' : 'main'}:${l.line}`;
      assert.deepEqual(locations(references).map(key).sort(), ['inc:2', 'main:1', 'main:2']);
    },
  },
  {
    name: 'document symbols: declarations, macros and each rule by its first condition',
    async run(s) {
      const uri = s.open('symbols.rul', [
        'variable a;', 'timer t;', 'constant C = 1;', 'alias when = "if";',
        'macro m(number n) { send_page(n); }',
        'if (a = 1 && t = 2) m(C);', 'when (month = 3) send_page(1);', '',
      ].join('\n'));
      await s.diagnostics(uri);
      const top = await s.request('textDocument/documentSymbol', doc(uri));
      const line = (sym) => (sym.range ?? sym.location.range).start.line;
      const byName = Object.fromEntries(flatSymbols(top).map((sym) => [sym.name, line(sym)]));
      for (const [name, l] of [['a', 0], ['t', 1], ['C', 2], ['when', 3], ['m', 4]]) {
        assert.equal(byName[name], l, `symbol ${name}`);
      }
      const rules = top.filter((sym) => line(sym) >= 5).map((sym) => [line(sym), sym.name]);
      assert.equal(rules.length, 2, JSON.stringify(rules));
      assert.match(rules.find(([l]) => l === 5)[1], /a = 1/);
      assert.match(rules.find(([l]) => l === 6)[1], /month = 3/);
    },
  },
  {
    name: 'rename: a user name across the document and its include files; predefined refused',
    files: { 'names.inc': 'variable visitors;\n' },
    async run(s) {
      const uri = s.open('main.rul',
        'include names.inc\nif (visitors = 1) visitors = 2;\nif (day_of_week = Saturday) send_page(1);\n');
      await s.diagnostics(uri);
      const edit = await s.request('textDocument/rename',
        { ...doc(uri), position: at(1, 20), newName: 'guests' });
      const changes = edit.changes ?? Object.fromEntries(
        edit.documentChanges.map((c) => [c.textDocument.uri, c.edits]));
      const inc = s.uri('names.inc');
      const spots = Object.entries(changes).flatMap(([u, edits]) => edits.map((e) => {
        assert.equal(e.newText, 'guests');
        return `${u === inc ? 'inc' : 'main'}:${e.range.start.line}:${e.range.start.character}`;
      }));
      assert.deepEqual(spots.sort(), ['inc:0:9', 'main:1:18', 'main:1:4']);
      await assert.rejects(
        s.request('textDocument/rename', { ...doc(uri), position: at(2, 20), newName: 'Samedi' }),
        (error) => typeof error.message === 'string' && error.message.length > 0);
    },
  },
  {
    name: 'workspace: two folders, a shared include shown in a program, rename across programs',
    folders: ['one', 'two'],
    files: {
      'one/house.inc': 'constant PORCH = 2;\nvariable lit;\n',
      'one/porch.rul': 'include house.inc\nif (module_point(1, PORCH, Is_on)) lit = 1;\n',
      'one/away.rul': 'include house.inc\nvariable away;\nif (lit > 0) away = lit;\n',
      'two/house.inc': 'variable pump;\n',
      'two/garden.rul': 'include house.inc\nif (module_point(1, 3, Is_on)) pump = 1;\n',
    },
    async run(s) {
      const inc = s.uri('one/house.inc');
      const shown = s.diagnostics(inc);
      s.open('one/house.inc', 'constant PORCH = 2;\nvariable lit;\n');
      // shown in away.rul, the first program that reads it: PORCH alone is unused there
      assert.deepEqual((await shown).map((d) => d.message), ['Constant "PORCH" defined, but not used']);
      // the watch on the workspace's files is asked for once initialized
      assert.ok(s.registrations.some((r) => r.method === 'workspace/didChangeWatchedFiles'));

      const position = { ...doc(inc), position: at(1, 10) };
      const edit = await s.request('textDocument/rename', { ...position, newName: 'glow' });
      assert.deepEqual(Object.keys(edit.changes).sort(),
        [inc, s.uri('one/away.rul'), s.uri('one/porch.rul')].sort());
      assert.equal(edit.changes[s.uri('one/away.rul')].length, 2);
      await assert.rejects(s.request('textDocument/rename', { ...position, newName: 'away' }),
        (e) => e.code === -32803 && e.message === '"away" is declared already (away.rul, line 2)');
      const refs = await s.request('textDocument/references', { ...position, context: { includeDeclaration: true } });
      assert.equal(refs.length, 4);

      // the second folder's program reads the include beside it
      const garden = s.uri('two/garden.rul');
      const clean = s.diagnostics(garden);
      s.open('two/garden.rul', 'include house.inc\nif (module_point(1, 3, Is_on)) pump = 1;\n');
      assert.deepEqual(await clean, []);
      // the include changed on disk and saved
      const broken = s.diagnostics(garden, (ds) => ds.length > 0);
      s.write('two/house.inc', 'variable well;\n');
      s.connection.sendNotification('textDocument/didSave', doc(s.uri('two/house.inc')));
      assert.equal((await broken)[0].message, 'Symbol "pump" not previously defined');

      const symbols = await s.request('workspace/symbol', { query: 'p' });
      assert.deepEqual(symbols.map((x) => x.name).sort(), ['PORCH']);
      const links = await s.request('textDocument/documentLink', doc(garden));
      assert.deepEqual(links.map((l) => l.target), [s.uri('two/house.inc')]);
    },
  },
  {
    name: 'semantic tokens: an alias is coloured as the word it stands for',
    async run(s) {
      const uri = s.open('alias.rul', [
        'alias on = "x10_quick_on";',
        'alias when = "if";',
        'if (month = 1) x10_quick_on("A/1");',
        'when (month = 2) on("A/2");', '',
      ].join('\n'));
      await s.diagnostics(uri);
      const { legend } = s.capabilities.semanticTokensProvider;
      const { data } = await s.request('textDocument/semanticTokens/full', doc(uri));
      const tokens = [];
      for (let i = 0, line = 0, start = 0; i < data.length; i += 5) {
        line += data[i];
        start = data[i] ? data[i + 1] : start + data[i + 1];
        tokens.push({ line, start, type: legend.tokenTypes[data[i + 3]] });
      }
      const typeAt = (line, start) => tokens.find((t) => t.line === line && t.start === start)?.type;
      // The words themselves may be left to the grammar, which colours them as the protocol's
      // keyword and function types.
      assert.equal(typeAt(3, 17), typeAt(2, 15) ?? 'function', 'the alias of x10_quick_on');
      assert.equal(typeAt(3, 0), typeAt(2, 0) ?? 'keyword', 'the alias of if');
    },
  },
  {
    name: 'record budget: the records of each rule and the total of 2048',
    async run(s) {
      const uri = s.open('numbers.rul', [
        'variable a;', 'variable (5) b;', 'variable c = 1;', 'timer t;',
        'if (a = 1 && b = 2) { c = 2; t = 10; }',
        'if (month = 1) send_page(1);', '',
      ].join('\n'));
      await s.diagnostics(uri);
      // What the inlay hints and the code lenses show, by line.
      const shown = [];
      if (s.capabilities.inlayHintProvider) {
        const hints = await s.request('textDocument/inlayHint',
          { ...doc(uri), range: { start: at(0, 0), end: at(6, 0) } });
        shown.push(...hints.map((h) => [h.position.line, hintText(h)]));
      }
      if (s.capabilities.codeLensProvider) {
        const lenses = await s.request('textDocument/codeLens', doc(uri));
        for (const lens of lenses) {
          const resolved = lens.command ? lens : await s.request('codeLens/resolve', lens);
          shown.push([lens.range.start.line, resolved.command.title]);
        }
      }
      // Preamble 3, the first rule 4, the second 2, End of Program 1.
      const all = shown.map(([, t]) => t).join('\n');
      assert.match(all, /\b10 of 2048 records\b/);
      const on = (line) => shown.filter(([l]) => l === line).map(([, t]) => t).join(' ');
      assert.match(on(4), /\b4 records?\b/);
      assert.match(on(5), /\b2 records?\b/);
    },
  },
  {
    name: 'record budget: a program too long has its error on the rule that went over',
    async run(s) {
      const uri = s.open('long.rul', 'if (month = 1) send_page(1);\n'.repeat(1024));
      const [d] = await s.diagnostics(uri, (ds) => ds.length > 0);
      assert.equal(d.message, 'too many output lines (max 2048)');
      assert.equal(d.code, 15);
      assert.equal(d.range.start.line, 1023);
    },
  },
  {
    name: 'robust: malformed JSON and a wrong Content-Length are answered and survived',
    async run(s) {
      const uri = s.open('a.rul', 'if (month = 1) send_page(1);\n');
      await s.diagnostics(uri);
      const body = '{"jsonrpc":"2.0","id":900,"method":';
      s.raw(`Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`);
      const short = '{"jsonrpc":"2.0","method":"initialized","params":{}}';
      s.raw(`Content-Length: 3\r\n\r\n${short}`);
      s.raw('Content-Length: x\r\n\r\n');
      assert.equal(await s.request('shutdown'), null);
    },
  },
  {
    name: 'robust: an unknown method is MethodNotFound, an unknown notification ignored',
    async run(s) {
      s.connection.sendNotification('tarsel/unknownNotification', {});
      await assert.rejects(s.request('tarsel/unknownRequest', {}),
        (error) => error.code === ErrorCodes.MethodNotFound);
      const uri = s.open('a.rul', 'if (month = 1) send_page(1);\n');
      assert.deepEqual(await s.diagnostics(uri), []);
    },
  },
  {
    name: 'robust: a request before initialize is refused, and initialize still works',
    raw: true,
    async run(s) {
      await assert.rejects(
        s.request('textDocument/hover', { ...doc(s.uri('a.rul')), position: at(0, 0) }),
        (error) => error.code === ErrorCodes.ServerNotInitialized);
      await s.initialize();
      const uri = s.open('a.rul', 'if (hall = 1) send_page(1);\n');
      assert.equal((await s.diagnostics(uri))[0]?.code, 11);
    },
  },
  {
    name: 'robust: documents of 50 MB, with NUL bytes, including themselves or a device',
    async run(s) {
      // The first NUL byte ends the program, as it ends rulc's input: no rule is a parse error.
      const nul = s.open('nul.rul', '\0if (month = 1) send_page(1);\n');
      assert.equal((await s.diagnostics(nul))[0]?.code, 1);
      const self = s.open('self.rul', 'include self.rul\nif (month = 1) send_page(1);\n');
      assert.equal((await s.diagnostics(self, (ds) => ds.length > 0))[0]?.code, 5);
      const device = s.open('device.rul', 'include /dev/zero\nif (month = 1) send_page(1);\n');
      await s.diagnostics(device);
      // 50 MB of comment after the rules: the program compiles.
      const big = s.open('big.rul',
        'if (month = 1) send_page(1);\n' + `# ${'x'.repeat(98)}\n`.repeat(500000));
      assert.deepEqual(await s.diagnostics(big), []);
      assert.equal(s.process.exitCode, null);
      assert.equal((await s.request('shutdown')), null);
    },
  },
  {
    name: 'shutdown then exit ends the server with status 0',
    async run(s) {
      assert.equal(await s.request('shutdown'), null);
      s.connection.sendNotification('exit');
      assert.deepEqual(await s.exited, { code: 0, signal: null });
    },
  },
  {
    name: 'exit without shutdown ends the server with status 1',
    async run(s) {
      s.connection.sendNotification('exit');
      assert.deepEqual(await s.exited, { code: 1, signal: null });
    },
  },
];

for (const scenario of scenarios) {
  test(scenario.name, { skip, timeout: 2 * timeoutMs }, async () => {
    const session = new Session(scenario.files);
    try {
      if (!scenario.raw) await session.initialize(scenario.folders);
      await scenario.run(session);
    } finally {
      await session.close();
    }
  });
}
