-- Headless Neovim with its built-in client started on rul-lsp (RUL_LSP) as docs/editors.md
-- sets it up: opens a rule file with a warning and a fatal error, reads back the diagnostics
-- the client holds for the buffer and a hover, and ends with status 0 when they are what rulc
-- says, 1 when not, and 77 (skipped) when the server is not built.
local server = os.getenv('RUL_LSP') or ''
local function finish(status, text)
  io.stdout:write(text .. '\n')
  vim.cmd('cquit ' .. status)
end
if server == '' or vim.fn.executable(server) ~= 1 then
  finish(77, 'SKIPPED: rul-lsp is not built')
end

local dir = vim.fn.tempname()
vim.fn.mkdir(dir, 'p')
local file = dir .. '/porch.rul'
vim.fn.writefile({ 'constant Friday = 6;', 'if (hall = Friday) send_page(15);' }, file)

-- The setup of docs/editors.md, with the server's full name.
vim.api.nvim_create_autocmd('FileType', {
  pattern = 'rul',
  callback = function(args)
    local id = vim.lsp.start_client({
      name = 'rul-lsp',
      cmd = { server },
      root_dir = vim.fn.fnamemodify(args.file, ':p:h'),
    })
    vim.lsp.buf_attach_client(args.buf, id)
  end,
})
vim.cmd('filetype on')
vim.cmd('edit ' .. vim.fn.fnameescape(file))
local buf = vim.api.nvim_get_current_buf()

local failures = {}
local function expect(what, got, want)
  if got ~= want then
    table.insert(failures, string.format('%s: got %s, want %s', what, vim.inspect(got), vim.inspect(want)))
  end
end
expect('file type', vim.bo[buf].filetype, 'rul')

vim.wait(15000, function() return #vim.diagnostic.get(buf) >= 2 end, 20)
local diagnostics = vim.diagnostic.get(buf)
table.sort(diagnostics, function(a, b) return a.lnum < b.lnum end)
local seen = {}
for _, d in ipairs(diagnostics) do
  table.insert(seen, { d.lnum, d.severity, d.source, d.message })
end
expect('diagnostics', vim.inspect(seen), vim.inspect({
  { 0, vim.diagnostic.severity.WARN, 'rulc', 'Overwriting system definition of Friday (was 5, now 6)' },
  { 1, vim.diagnostic.severity.ERROR, 'rulc', 'Symbol "hall" not previously defined' },
}))
local error = diagnostics[2] or {}
expect('columns of the error', vim.inspect({ error.col, error.end_col }), vim.inspect({ 4, 8 }))

local function done(passed)
  vim.lsp.stop_client(vim.lsp.get_active_clients())
  vim.wait(5000, function() return #vim.lsp.get_active_clients() == 0 end, 20)
  vim.fn.delete(dir, 'rf')
  if #failures > 0 then finish(1, table.concat(failures, '\n')) end
  finish(0, passed)
end

local answers = vim.lsp.buf_request_sync(buf, 'textDocument/hover', {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  position = { line = 1, character = 21 },
}, 10000) or {}
local hover = ''
for _, answer in pairs(answers) do
  if answer.result then
    hover = table.concat(vim.lsp.util.convert_input_to_markdown_lines(answer.result.contents), '\n')
  end
end
expect('hover names send_page', hover:find('send_page', 1, true) ~= nil, true)
expect('hover gives the page range', hover:find('1..15', 1, true) ~= nil, true)

done('rul-lsp in Neovim: diagnostics and hover as expected')
