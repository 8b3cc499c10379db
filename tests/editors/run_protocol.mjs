// Runs protocol.test.mjs with node's test runner on the server RUL_LSP names; exits with 77,
// which CTest counts as skipped, when that server is not built or the client library that
// `npm ci` installs here is missing.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';

const here = new URL('.', import.meta.url);
const skip = (why) => {
  console.log(`SKIPPED: ${why}`);
  process.exit(77);
};
if (!process.env.RUL_LSP || !existsSync(process.env.RUL_LSP)) skip('rul-lsp is not built');
if (!existsSync(new URL('node_modules/vscode-languageserver-protocol/package.json', here))) {
  skip('the protocol client library is not installed; run `npm ci` in tests/editors');
}
const run = spawnSync(process.execPath,
  ['--test', new URL('protocol.test.mjs', here).pathname], { stdio: 'inherit' });
process.exit(run.status ?? 1);
