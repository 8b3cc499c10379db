// Starts rul-lsp for the rule programs of the window and restarts it when its setting changes.
'use strict';
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

const section = 'tarselRules';
let client;

function serverCommand() {
  const configured = vscode.workspace.getConfiguration(section).get('server.path', '');
  return configured.trim() || 'rul-lsp';
}

async function start() {
  const command = serverCommand();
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
  } catch (error) {
    client = undefined;
    vscode.window.showErrorMessage(
      `Cannot start the rule language server "${command}" (${error.message}): put rul-lsp on ` +
      `the PATH or set "${section}.server.path".`);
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
