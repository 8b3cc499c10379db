// Runs rulc or ruld as a program: a fresh instance of its module for every run, so that no
// state is left from the last one, with its own arguments and its input files in an
// in-memory file system. Used by the page's worker and by the tests under node.

// tool: { program: "rulc", factory: the module's factory, wasm: its WebAssembly.Module }
// files: name -> Uint8Array or string (written as UTF-8), in the program's current folder.
// Returns the exit status, the bytes of standard output and standard error, and every file
// in that folder afterwards.
export async function runTool(tool, args, files = {}) {
  const stdout = [];
  const stderr = [];
  const instance = await tool.factory({
    thisProgram: tool.program,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(tool.wasm, imports).then((i) => receive(i, tool.wasm));
      return {};
    },
    stdin: () => null,
    // byte by byte, so that the streams keep every byte as the program wrote it
    stdout: (b) => stdout.push(b & 255),
    stderr: (b) => stderr.push(b & 255),
    print: () => {},
    printErr: () => {},
    // exit() ends the run, not the page or the node process
    quit: (status, thrown) => {
      throw thrown;
    },
  });
  const { FS } = instance;
  FS.mkdir("/run");
  FS.chdir("/run");
  for (const [name, data] of Object.entries(files)) FS.writeFile(name, data);
  const status = instance.callMain(args);
  const outputs = {};
  for (const name of FS.readdir(".")) {
    if (FS.isFile(FS.stat(name).mode)) outputs[name] = FS.readFile(name);
  }
  return {
    status,
    stdout: Uint8Array.from(stdout),
    stderr: Uint8Array.from(stderr),
    files: outputs,
  };
}

// A tool whose module has been compiled once, from its factory and its .wasm bytes.
export async function loadTool(program, factory, wasmBytes) {
  return { program, factory, wasm: await WebAssembly.compile(wasmBytes) };
}
