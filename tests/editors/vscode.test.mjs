// The VS Code folder against the real compiler: every snippet, filled in with its
// placeholders' defaults, compiles, and the problem matcher finds file, line, severity and
// message in what rulc prints, and the manual's task uses that matcher; the indentation
// rules follow the braces; the client starts the server it finds or says once how to get
// one. RULC names the compiler to run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import Module, { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const rulc = process.env.RULC;
const skip = !rulc && 'RULC is not set';
const folder = new URL('../../editors/vscode/', import.meta.url);
const snippets = JSON.parse(readFileSync(new URL('snippets/rul.json', folder), 'utf8'));
const manifest = JSON.parse(readFileSync(new URL('package.json', folder), 'utf8'));
const require = createRequire(import.meta.url);

// Compiles the files (name -> text) in a fresh directory with rulc main.
function compile(files, main) {
  const dir = mkdtempSync(join(tmpdir(), 'rul-vscode-'));
  try {
    for (const [name, text] of Object.entries(files)) {
      mkdirSync(join(dir, name, '..'), { recursive: true });
      writeFileSync(join(dir, name), text);
    }
    return spawnSync(rulc, [main], { cwd: dir, encoding: 'utf8' });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// ${1:text} becomes text and a bare $1 nothing, as an editor leaves them when each tab stop
// is passed over.
function filledIn(body) {
  return body.join('\n').replace(/\$\{\d+:([^}]*)\}/g, '$1').replace(/\$\d+/g, '') + '\n';
}

for (const [name, snippet] of Object.entries(snippets)) {
  test(`snippet "${name}" compiles`, { skip }, () => {
    const run = compile({ 'snippet.rul': filledIn(snippet.body) }, 'snippet.rul');
    assert.equal(run.status, 0, run.stderr);
    assert.doesNotMatch(run.stderr, /FATAL/);
  });
}

test('the problem matcher reads every located message of rulc', { skip }, () => {
  const matcher = manifest.contributes.problemMatchers.find((m) => m.name === 'rulc');
  const { regexp, file, line, severity, message } = matcher.pattern;
  const read = (text) => {
    const m = new RegExp(regexp).exec(text.trimEnd());
    assert.ok(m, `no match in ${JSON.stringify(text)}`);
    return { file: m[file], line: m[line], severity: m[severity], message: m[message] };
  };
  const cases = [
    {
      files: { 'porch.rul': 'variable x;\nif (hall = 1) x = 2;\n' },
      main: 'porch.rul',
      want: { file: 'porch.rul', line: '2', severity: 'FATAL',
              message: 'Symbol "hall" not previously defined' },
    },
    {
      files: { 'porch.rul': 'variable x;\nif (time_of_day = "17:30") module_point(1, 2, Turns_on);\n' },
      main: 'porch.rul',
      want: { file: 'porch.rul', line: '1', severity: 'WARNING',
              message: 'Variable number "x" defined, but not used' },
    },
    {
      // an error in an included file names that file as the include wrote it
      files: {
        'main.rul': 'include rules/lamps(2).rul\n',
        'rules/lamps(2).rul': '\nif (month = hall) x10_quick_on("A/1");\n',
      },
      main: 'main.rul',
      want: { file: 'rules/lamps(2).rul', line: '2', severity: 'FATAL',
              message: 'Symbol "hall" not previously defined' },
    },
    {
      files: { 'self.rul': 'include self.rul\n' },
      main: 'self.rul',
      want: { file: 'self.rul', line: '1', severity: undefined,
              message: 'Includes nested too deeply (maximum of 10)' },
    },
  ];
  for (const { files, main, want } of cases) {
    const run = compile(files, main);
    assert.deepEqual(read(run.stderr.split('\n')[0]), want, run.stderr);
  }
});

test('the task in the manual parses and uses the problem matcher', () => {
  const manual = readFileSync(new URL('../../docs/editors.md', import.meta.url), 'utf8');
  const block = /```json\n([\s\S]*?)```/.exec(manual);
  assert.ok(block, 'no json block in docs/editors.md');
  const task = JSON.parse(block[1]).tasks[0];
  const names = manifest.contributes.problemMatchers.map((m) => '$' + m.name);
  assert.ok(names.includes(task.problemMatcher), `${task.problemMatcher} is none of ${names}`);
  assert.equal(task.command, 'rulc');
});

test('the language settings indent after an open brace only', () => {
  const settings = JSON.parse(readFileSync(new URL('language-configuration.json', folder), 'utf8'));
  const increase = new RegExp(settings.indentationRules.increaseIndentPattern);
  const decrease = new RegExp(settings.indentationRules.decreaseIndentPattern);
  // [line, indent the next line, outdent this line]
  const cases = [
    ['if (time_of_day = "17:30") {', true, false],
    ['macro flash(string lamp, number times) {', true, false],
    ['} else {', true, true],
    ['    module_point(1, 2, Turns_on);', false, false],
    ['constant OPEN = "{";', false, false],
    ['if (x = 1) { x10_quick_on("A/1"); }', false, false],
    ['    x10_quick_off("A/1"); }', false, false],
    ['}', false, true],
  ];
  for (const [line, indents, outdents] of cases) {
    assert.equal(increase.test(line), indents, `indent after ${line}`);
    assert.equal(decrease.test(line), outdents, `outdent ${line}`);
  }
});

// extension.js loaded with stand-ins for VS Code and the language client, which record the
// messages shown and the servers started.
function loadExtension(setting) {
  const shown = [];
  const started = [];
  const disposable = { dispose() {} };
  const stubs = {
    vscode: {
      workspace: {
        getConfiguration: () => ({ get: (key, fallback) => (key === 'server.path' ? setting : fallback) }),
        onDidChangeConfiguration: () => disposable,
      },
      window: { showErrorMessage: (...args) => { shown.push(args); return Promise.resolve(); } },
      commands: { registerCommand: () => disposable },
    },
    'vscode-languageclient/node': {
      LanguageClient: class {
        constructor(id, name, server) { started.push(server.command); }
        start() { return Promise.resolve(); }
        stop() { return Promise.resolve(); }
      },
    },
  };
  const file = fileURLToPath(new URL('extension.js', folder));
  const load = Module._load;
  Module._load = function (request, ...rest) {
    return request in stubs ? stubs[request] : load.call(this, request, ...rest);
  };
  try {
    delete require.cache[file];
    return { extension: require(file), shown, started };
  } finally {
    Module._load = load;
  }
}

test('the extension starts the server it finds, or says once how to get one', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'rul-vscode-path-'));
  const server = join(dir, 'rul-lsp');
  writeFileSync(server, '#!/bin/sh\n', { mode: 0o755 });
  writeFileSync(join(dir, 'notes'), 'not a program\n', { mode: 0o644 });
  const empty = mkdtempSync(join(tmpdir(), 'rul-vscode-empty-'));
  const path = process.env.PATH;
  try {
    // [PATH, tarselRules.server.path, server started, words of the one message]
    const cases = [
      [dir, 'rul-lsp', server, undefined],
      [empty, '', undefined, ['"rul-lsp" is not found on the PATH', 'tarselRules.server.path']],
      [dir, server, server, undefined],
      [dir, join(dir, 'rul-lsp-2'), undefined, [join(dir, 'rul-lsp-2'), 'tarselRules.server.path']],
      [dir, join(dir, 'notes'), undefined, [join(dir, 'notes'), 'tarselRules.server.path']],
    ];
    for (const [searched, setting, wantStarted, wantWords] of cases) {
      process.env.PATH = searched;
      const { extension, shown, started } = loadExtension(setting);
      await extension.activate({ subscriptions: [] });
      await extension.deactivate();
      const what = `PATH ${searched}, setting ${JSON.stringify(setting)}`;
      assert.deepEqual(started, wantStarted ? [wantStarted] : [], what);
      assert.equal(shown.length, wantWords ? 1 : 0, `${what}: ${JSON.stringify(shown)}`);
      for (const word of wantWords ?? []) assert.ok(shown[0][0].includes(word), `${what}: ${shown[0][0]}`);
      if (wantWords) assert.doesNotMatch(shown[0][0], /undefined/);
    }
  } finally {
    process.env.PATH = path;
    rmSync(dir, { recursive: true, force: true });
    rmSync(empty, { recursive: true, force: true });
  }
});
