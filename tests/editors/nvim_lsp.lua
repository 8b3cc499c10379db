-- Headless Neovim running the Lua block of docs/editors.md as it stands there, on rul-lsp
-- (RUL_LSP, put on the PATH as rul-lsp): first without the server on the PATH, then with it.
-- Ends with status 0 when the client behaves as the page says, 1 when not, and 77 (skipped)
-- when the server is not built.
local server = os.getenv('RUL_LSP') or ''
local function finish(status, text)
  io.stdout:write(text .. '\n')
  vim.cmd('cquit ' .. status)
end
if server == '' or vim.fn.executable(server) ~= 1 then
  finish(77, 'SKIPPED: rul-lsp is not built')
end

-- An error ends the run with status 1: left to itself, headless Neovim would wait for input.
local script = debug.getinfo(1, 'S').source:sub(2)
local function run()
  local failures = {}
  local function expect(what, got, want)
    if vim.inspect(got) ~= vim.inspect(want) then
      table.insert(failures, string.format('%s: got %s, want %s', what, vim.inspect(got), vim.inspect(want)))
    end
  end

  local root = vim.fn.fnamemodify(script, ':p:h:h:h')
  local page = table.concat(vim.fn.readfile(root .. '/docs/editors.md'), '\n')
  local block = page:match('\n```lua\n(.-)\n```\n')
  if not block then finish(1, 'no lua block in docs/editors.md') end

  local dir = vim.fn.tempname()
  vim.fn.mkdir(dir, 'p')
  local sources = {
    ['porch.rul'] = { 'constant Friday = 6;', 'if (hall = Friday) send_page(15);' },
    ['lamps.rul'] = { 'include lamps.inc', 'if (time_of_day = "17:30") x10_quick_on(PORCH);' },
    ['lamps.inc'] = { '# the lamps', 'constant PORCH = "A/1";' },
    ['panel.rul'] = { 'include lamps.inc', 'if (time_of_day = "23:00") x10_quick_off(PORCH);' },
    ['late.rul'] = { 'include late.inc', 'if (time_of_day = "06:00") x10_quick_on(GATE);' },
  }
  for name, lines in pairs(sources) do vim.fn.writefile(lines, dir .. '/' .. name) end
  vim.cmd('cd ' .. vim.fn.fnameescape(dir))

  local said = {}
  vim.notify = function(text, level) table.insert(said, { text, level }) end
  local function edit(name)
    local ok, err = pcall(vim.cmd, 'edit ' .. vim.fn.fnameescape(dir .. '/' .. name))
    return ok and '' or tostring(err)
  end
  local function rul_clients()
    local names = {}
    for _, client in pairs(vim.lsp.get_active_clients()) do table.insert(names, client.name) end
    return names
  end

  vim.cmd('filetype on')
  local path = vim.env.PATH
  local empty = vim.fn.tempname()
  vim.fn.mkdir(empty, 'p')
  vim.env.PATH = empty
  assert(load(block, 'docs/editors.md'))()

  -- Without the server: one warning for all files, and no error.
  expect('opening porch.rul without rul-lsp', edit('porch.rul'), '')
  expect('opening lamps.rul without rul-lsp', edit('lamps.rul'), '')
  expect('file type without rul-lsp', vim.bo.filetype, 'rul')
  expect('warnings without rul-lsp', #said, 1)
  local warning = said[1] or { '', nil }
  expect('the warning names rul-lsp and the PATH',
    { warning[1]:find('rul-lsp', 1, true) ~= nil, warning[1]:find('PATH', 1, true) ~= nil, warning[2] },
    { true, true, vim.log.levels.WARN })
  expect('servers without rul-lsp', rul_clients(), {})
  vim.cmd('silent %bwipeout!')

  -- With the server: one client for every rule file of the folder, again after :edit.
  vim.env.PATH = vim.fn.fnamemodify(server, ':h') .. ':' .. path
  expect('opening porch.rul', edit('porch.rul'), '')
  local porch = vim.api.nvim_get_current_buf()
  vim.wait(15000, function() return #vim.diagnostic.get(porch) >= 2 end, 20)
  local diagnostics = vim.diagnostic.get(porch)
  table.sort(diagnostics, function(a, b) return a.lnum < b.lnum end)
  local seen = {}
  for _, d in ipairs(diagnostics) do
    table.insert(seen, { d.lnum, d.severity, d.source, d.message })
  end
  expect('diagnostics', seen, {
    { 0, vim.diagnostic.severity.WARN, 'rulc', 'Overwriting system definition of Friday (was 5, now 6)' },
    { 1, vim.diagnostic.severity.ERROR, 'rulc', 'Symbol "hall" not previously defined' },
  })
  local error = diagnostics[2] or {}
  expect('columns of the error', { error.col, error.end_col }, { 4, 8 })

  local function request(buf, method, line, character)
    local answers = vim.lsp.buf_request_sync(buf, method, {
      textDocument = { uri = vim.uri_from_bufnr(buf) },
      position = { line = line, character = character },
    }, 10000) or {}
    for _, answer in pairs(answers) do
      if answer.result then return answer.result end
    end
  end
  local hover = request(porch, 'textDocument/hover', 1, 21)
  local text = hover and table.concat(vim.lsp.util.convert_input_to_markdown_lines(hover.contents), '\n') or ''
  expect('hover names send_page and its range',
    { text:find('send_page', 1, true) ~= nil, text:find('1..15', 1, true) ~= nil }, { true, true })

  -- A quick fix of the error, picked from the list vim.lsp.buf.code_action offers as a user
  -- picks it.
  vim.api.nvim_win_set_cursor(0, { 2, 5 })
  local offered = {}
  vim.ui.select = function(items, _, choose)
    local picked, index
    for i, item in ipairs(items) do
      -- a client and its action, or from Neovim 0.9 a table of them
      local action = item.action or item[2]
      table.insert(offered, action.title)
      if action.title == 'Declare variable hall' then picked, index = item, i end
    end
    choose(picked, index)
  end
  vim.lsp.buf.code_action()
  local fixed = { 'constant Friday = 6;', 'variable hall;', 'if (hall = Friday) send_page(15);' }
  local function porch_lines() return vim.api.nvim_buf_get_lines(porch, 0, -1, false) end
  vim.wait(10000, function() return vim.deep_equal(porch_lines(), fixed) end, 20)
  expect('the fixes offered', offered, { 'Declare variable hall', 'Declare timer hall' })
  expect('porch.rul after the fix', porch_lines(), fixed)
  local function errors() return #vim.diagnostic.get(porch, { severity = vim.diagnostic.severity.ERROR }) end
  vim.wait(10000, function() return errors() == 0 end, 20)
  expect('errors after the fix', errors(), 0)
  vim.cmd('silent write')

  expect('opening lamps.rul', edit('lamps.rul'), '')
  local lamps = vim.api.nvim_get_current_buf()
  expect('editing porch.rul again', edit('porch.rul'), '')
  vim.cmd('edit')
  vim.cmd('buffer ' .. lamps)
  local found = request(lamps, 'textDocument/definition', 1, 42)
  local location = found and (found[1] or found)
  if location then vim.lsp.util.jump_to_location(location, 'utf-16') end
  local include = vim.api.nvim_get_current_buf()
  expect('definition of PORCH', vim.fn.fnamemodify(vim.api.nvim_buf_get_name(include), ':t'), 'lamps.inc')
  expect('file type of the include', vim.bo[include].filetype, 'rul')
  expect('servers of the folder', rul_clients(), { 'rul-lsp' })
  local client = vim.lsp.get_active_clients()[1]
  local attached = {}
  for _, buf in ipairs({ porch, lamps, include }) do
    table.insert(attached, client ~= nil and vim.lsp.buf_is_attached(buf, client.id))
  end
  expect('buffers served by that server', attached, { true, true, true })
  expect('warnings with rul-lsp', #said, 1)

  -- A rename from the include file reaches panel.rul, which is not open, and is written.
  local renamed
  local answers = vim.lsp.buf_request_sync(include, 'textDocument/rename', {
    textDocument = { uri = vim.uri_from_bufnr(include) }, position = { line = 1, character = 11 }, newName = 'STOEP',
  }, 10000) or {}
  for _, answer in pairs(answers) do renamed = answer.result end
  if renamed then vim.lsp.util.apply_workspace_edit(renamed, 'utf-16') end
  vim.cmd('silent wall')
  expect('panel.rul after the rename', vim.fn.readfile(dir .. '/panel.rul'),
    { 'include lamps.inc', 'if (time_of_day = "23:00") x10_quick_off(STOEP);' })
  expect('lamps.inc after the rename', vim.fn.readfile(dir .. '/lamps.inc'), { '# the lamps', 'constant STOEP = "A/1";' })

  -- An include made after its program was opened is read once it is saved.
  expect('opening late.rul', edit('late.rul'), '')
  local late = vim.api.nvim_get_current_buf()
  vim.wait(10000, function() return #vim.diagnostic.get(late) > 0 end, 20)
  expect('late.rul before its include', #vim.diagnostic.get(late) > 0, true)
  expect('making late.inc', edit('late.inc'), '')
  vim.api.nvim_buf_set_lines(0, 0, -1, false, { 'constant GATE = "B/2";' })
  vim.cmd('silent write')
  vim.wait(10000, function() return #vim.diagnostic.get(late) == 0 end, 20)
  expect('late.rul after late.inc is saved', vim.diagnostic.get(late), {})

  vim.lsp.stop_client(vim.lsp.get_active_clients())
  vim.wait(5000, function() return #vim.lsp.get_active_clients() == 0 end, 20)
  vim.fn.delete(dir, 'rf')
  vim.fn.delete(empty, 'rf')
  if #failures > 0 then finish(1, table.concat(failures, '\n')) end
  finish(0, 'rul-lsp in Neovim as docs/editors.md sets it up: one server, diagnostics, hover, a quick fix, definition, rename, save')
end
local ok, err = xpcall(run, debug.traceback)
if not ok then finish(1, err) end
