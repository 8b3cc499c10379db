// Runs rul-lsp away from the page, so that an analysis never stops the editor and a server
// that hangs can be ended with its worker. The page starts this script with rul-lsp.js
// before it and sends the compiled module first; after that every message either way is one
// JSON-RPC message as a string. The worker's own news to the page is an object:
// { exited: status } when the server has ended.
import { startServer } from "./lsp_server.js";

let server = null;
const waiting = [];
let draining = false;

// Messages that came while the module loaded or while the server was busy are taken
// together, the analysis of changed documents done once after the last of them.
function drain() {
  draining = false;
  while (server && waiting.length) {
    const status = server.handle(waiting.shift(), waiting.length > 0);
    if (status >= 0) {
      server = null;
      self.postMessage({ exited: status });
      self.close();
    }
  }
}

function schedule() {
  if (draining || !server) return;
  draining = true;
  setTimeout(drain, 0);
}

self.onmessage = ({ data }) => {
  if (typeof data === "string") {
    waiting.push(data);
    schedule();
    return;
  }
  if (data && data.module) {
    startServer(self.createRulLsp, data.module, (body) => self.postMessage(body)).then(
      (started) => {
        server = started;
        schedule();
      },
      // thrown outside the promise, so that the page hears of it as the worker's error
      (error) => setTimeout(() => {
        throw error;
      }),
    );
  }
};
