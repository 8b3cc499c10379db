// A short session with a language server started by a command line (under wine, say): it
// answers initialize, publishes rulc's fatal error for a program that uses an undefined name,
// answers shutdown and ends with status 0 on exit. Uses the client library that `npm ci`
// installs in tests/editors. The server runs in the current directory; the workspace folder
// is given as the URI the server sees (file:///C:/rules under wine).
//   node tests/windows/lsp_smoke.mjs <folder URI> <command> [arguments...]
import { spawn } from 'node:child_process';
import {
  createProtocolConnection, StreamMessageReader, StreamMessageWriter,
} from '../editors/node_modules/vscode-languageserver-protocol/node.js';

const [folder, command, ...args] = process.argv.slice(2);
const uri = `${folder}/porch.rul`;
const fail = (why) => {
  console.error(`rul-lsp check: ${why}`);
  process.exit(1);
};
const timer = setTimeout(() => fail('no answer within 120 s'), 120000);

const server = spawn(command, args, { stdio: ['pipe', 'pipe', 'inherit'] });
server.on('error', (error) => fail(`cannot start ${command}: ${error.message}`));
const exited = new Promise((resolve) => server.on('exit', (code) => resolve(code)));
const connection = createProtocolConnection(
  new StreamMessageReader(server.stdout), new StreamMessageWriter(server.stdin));
const published = new Promise((resolve) => {
  connection.onNotification('textDocument/publishDiagnostics', (params) => {
    // A server may spell the drive letter in another case or escape its colon.
    if (decodeURIComponent(params.uri).toLowerCase() === uri.toLowerCase()) {
      resolve(params.diagnostics);
    }
  });
});
connection.listen();

await connection.sendRequest('initialize', {
  processId: process.pid,
  rootUri: folder,
  capabilities: {},
});
connection.sendNotification('initialized', {});
connection.sendNotification('textDocument/didOpen', {
  textDocument: { uri, languageId: 'rul', version: 1, text: 'variable x;\r\nif (hall = 1) x = 2;\r\n' },
});
const diagnostics = await published;
const want = { line: 1, message: 'Symbol "hall" not previously defined', code: 11, severity: 1 };
const got = diagnostics.map((d) =>
  ({ line: d.range.start.line, message: d.message, code: d.code, severity: d.severity }));
if (JSON.stringify(got) !== JSON.stringify([want])) {
  fail(`diagnostics ${JSON.stringify(got)}, want [${JSON.stringify(want)}]`);
}
if ((await connection.sendRequest('shutdown')) !== null) fail('shutdown answered other than null');
connection.sendNotification('exit');
const status = await exited;
if (status !== 0) fail(`exit status ${status}`);
clearTimeout(timer);
connection.dispose();
console.log('rul-lsp check: initialize, one diagnostic, shutdown and exit');
