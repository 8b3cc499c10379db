// Starts rul-lsp for the rule programs of the window and restarts it when its setting changes.
'use strict';
const fs = require('fs');
const path = require('path');
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

const section = 'tarselRules';
let client;

function serverCommand() {
  const configured = vscode.workspace.getConfiguration(section).get('server.path', '');
  return configured.trim() || 'rul-lsp';
}

function runnable(file) {
  try {
    if (!fs.statSync(file).isFile()) return false;
    // Windows has no execute bit: there a file runs by its ending.
    if (process.platform !== 'win32') fs.accessSync(file, fs.constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

// The program that starting the command would run, as the system looks it up, or undefined
// when there is none. A relative name with a folder in it is left to the system.
function findServer(command) {
  const windows = process.platform === 'win32';
  const endings = windows && !path.extname(command)
    ? ['', ...(process.env.PATHEXT || '.COM;.EXE;.BAT;.CMD').split(';')] : [''];
  const folders = path.isAbsolute(command) ? ['']
    : /[\\/]/.test(command) ? undefined
    : (process.env.PATH || '').split(path.delimiter).filter((folder) => folder !== '');
  if (!folders) return command;
  for (const folder of folders) {
    for (const ending of endings) {
      const file = folder ? path.join(folder, command + ending) : command + ending;
      if (runnable(file)) return file;
    }
  }
  return undefined;
}

// One message, with the two ways out; the language client is not started, so it adds none.
function sayServerMissing(command) {
  const where = path.isAbsolute(command)
    ? `"${command}", set in "${section}.server.path", is not a program that can be run`
    : `"${command}" is not found on the PATH`;
  vscode.window.showErrorMessage(
    `Tarsel rules: the language server ${where}. Install the Tarsel tools, which put ` +
    `rul-lsp beside rulc, or set "${section}.server.path" to the full name of rul-lsp. ` +
    'Highlighting, snippets and the problem matcher work without it.');
}

async function start() {
  const command = findServer(serverCommand());
  if (!command) {
    sayServerMissing(serverCommand());
    return;
  }
  client = new LanguageClient(
    section,
    'Tarsel rules',
    // Standard input and output, rul-lsp's only transport.
    { command, args: [] },
    {
      documentSelector: [
        { scheme: 'file', language: 'rul' },
        { scheme: 'untitled', language: 'rul' },
      ],
    });
  try {
    await client.start();
  } catch {
    // The client has shown its own message and logged the cause in the output channel.
    client = undefined;
  }
}

async function stop() {
  const running = client;
  client = undefined;
  if (running) await running.stop();
}

async function activate(context) {
  context.subscriptions.push(
    vscode.commands.registerCommand(`${section}.restartServer`, async () => {
      await stop();
      await start();
    }),
    vscode.workspace.onDidChangeConfiguration(async (event) => {
      if (event.affectsConfiguration(`${section}.server.path`)) {
        await stop();
        await start();
      }
    }));
  await start();
}

function deactivate() {
  return stop();
}

module.exports = { activate, deactivate };
