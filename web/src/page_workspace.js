// The page's tabs as the language server's workspace: every tab is an open document under
// one folder, whether or not the editor shows it, so that the server reads a tab's text for
// an include of it. The page has one editor view whose state is swapped from tab to tab.
import { Workspace, LSPPlugin } from "@codemirror/lsp-client";
import { ChangeSet } from "@codemirror/state";

export const FOLDER = "file:///page/";
export const uriOf = (name) => FOLDER + encodeURIComponent(name);
export const nameOf = (uri) => (uri.startsWith(FOLDER) ? decodeURIComponent(uri.slice(FOLDER.length)) : null);

class TabFile {
  constructor(workspace, name, doc) {
    this.workspace = workspace;
    this.name = name;
    this.uri = uriOf(name);
    this.languageId = "rul";
    this.version = 0;
    this.doc = doc;
  }

  getView() {
    return this.workspace.page.viewOf(this.name);
  }
}

// page: { docOf(name), viewOf(name) (the view when it shows that tab, else null),
//         show(name) (shows the tab, giving its view), update(name, transaction) (a change of a tab
//         the view does not show) }
export class PageWorkspace extends Workspace {
  constructor(client, page) {
    super(client);
    this.page = page;
    this.files = [];
  }

  // The tabs as they are now: new ones opened, gone ones closed. The server reads a document's
  // includes when it is opened or changed, so the others are sent again after a new tab, which
  // one of them may include.
  setTabs(names) {
    for (const file of this.files.filter((f) => !names.includes(f.name))) {
      this.files = this.files.filter((f) => f !== file);
      this.client.didClose(file.uri);
    }
    const others = [...this.files];
    let opened = false;
    for (const name of this.inOrder(names)) {
      if (this.files.some((f) => f.name === name)) continue;
      const file = new TabFile(this, name, this.page.docOf(name));
      this.files.push(file);
      this.client.didOpen(file);
      opened = true;
    }
    if (opened && others.length > 0 && this.client.connected) {
      for (const file of others) file.again = true;
      this.client.sync();
    }
  }

  // The file compiled last, once the files it may include are open.
  inOrder(names) {
    const main = this.page.main();
    return [...names.filter((n) => n !== main), ...names.filter((n) => n === main)];
  }

  syncFiles() {
    const updates = [];
    for (const file of this.files) {
      const doc = this.page.docOf(file.name);
      const view = file.getView();
      const plugin = view && LSPPlugin.get(view);
      if (doc === file.doc && !file.again) {
        if (plugin && plugin.syncedDoc === doc) plugin.clear();
        continue;
      }
      // the editor's own changes where it has them since the text the server has; otherwise
      // (a tab changed while not shown) the whole text
      const changes = !file.again && plugin && plugin.syncedDoc === file.doc && plugin.view.state.doc === doc
        ? plugin.unsyncedChanges
        : ChangeSet.of([{ from: 0, to: file.doc.length, insert: doc }], file.doc.length);
      file.again = false;
      updates.push({ file, prevDoc: file.doc, changes });
      file.doc = doc;
      file.version++;
      if (plugin) plugin.clear();
    }
    return updates;
  }

  // At each connection the server is given the tabs as they are then.
  connected() {
    const names = this.inOrder(this.files.map((f) => f.name));
    this.files.sort((a, b) => names.indexOf(a.name) - names.indexOf(b.name));
    for (const file of this.files) {
      file.doc = this.page.docOf(file.name);
      const view = file.getView();
      const plugin = view && LSPPlugin.get(view);
      if (plugin) plugin.clear();
    }
    super.connected();
  }

  // The tabs open and close the documents, not the editor's swaps of state.
  openFile() {}

  closeFile() {}

  updateFile(uri, update) {
    const file = this.getFile(uri);
    if (!file) return;
    const view = file.getView();
    if (view) view.dispatch(update);
    else this.page.update(file.name, update);
  }

  displayFile(uri) {
    const file = this.getFile(uri);
    return Promise.resolve(file ? this.page.show(file.name) : null);
  }
}
