" Loads the Vim files headless: every example must open as a rule program without an error,
" and each case below must get its highlighting group. Run with
"   vim -es -N -u NONE -i NONE --cmd 'set rtp^=ROOT/editors/vim' -S vim_syntax.vim ROOT
" (ROOT as the only file argument); exits non-zero on a failure.

let s:root = argv(0)
let s:failures = []

function! s:Fail(text) abort
  call add(s:failures, a:text)
endfunction

filetype on
syntax on

let s:examples = glob(s:root . '/examples/*.rul', 0, 1) + glob(s:root . '/examples/*.inc', 0, 1)
if empty(s:examples)
  call s:Fail('no example found under ' . s:root . '/examples')
endif
for s:file in s:examples
  let v:errmsg = ''
  execute 'silent edit' fnameescape(s:file)
  if &filetype !=# 'rul'
    call s:Fail(s:file . ': filetype is "' . &filetype . '"')
  endif
  if get(b:, 'current_syntax', '') !=# 'rul'
    call s:Fail(s:file . ': rul syntax not loaded')
  endif
  " highlight every line, so that an error in a pattern shows
  for s:lnum in range(1, line('$'))
    call synID(s:lnum, 1, 0)
  endfor
  if v:errmsg !=# ''
    call s:Fail(s:file . ': ' . v:errmsg)
  endif
  silent bwipeout!
endfor

" An include file is a rule file beside a rule program or by its first line of code, and
" another .inc keeps Vim's own type: [a .rul beside it, its lines, the file type wanted].
let s:includes = [
  \ [1, ['# lamps of the hall'], 'rul'],
  \ [0, ['# lamps of the hall', '', '  constant HALL = "A/3";'], 'rul'],
  \ [0, ['// shared', 'include rules/common.inc'], 'rul'],
  \ [0, ['#include "colors.inc"', 'camera { location <0, 1, -3> }'], 'pov'],
  \ [0, ['<?php include "menu.php"; ?>'], 'php'],
  \ ]
for [s:beside, s:lines, s:want] in s:includes
  let s:dir = tempname()
  call mkdir(s:dir, 'p')
  if s:beside
    call writefile(['include lamps.inc'], s:dir . '/porch.rul')
  endif
  call writefile(s:lines, s:dir . '/lamps.inc')
  execute 'silent edit' fnameescape(s:dir . '/lamps.inc')
  if &filetype !=# s:want
    call s:Fail(printf('%s (%s a .rul): filetype is "%s", not "%s"', string(s:lines),
          \ s:beside ? 'beside' : 'without', &filetype, s:want))
  endif
  silent bwipeout!
  call delete(s:dir, 'rf')
endfor

" [source line, text in it, which occurrence of the text, group of each of its characters];
" the source may be a list of lines, the text then being looked for in the last one
let s:cases = [
  \ ['# porch "A/3" if', 'porch "A/3" if', 1, 'rulComment'],
  \ ['#include "lamps.rul"', '#include', 1, 'rulComment'],
  \ ['x = 1; // x = 2;', '// x = 2;', 1, 'rulComment'],
  \ ['x = 1; // x = 2;', 'x', 1, 'rulName'],
  \ ['constant L = "A/3 # not // a comment";', '"A/3 # not // a comment"', 1, 'rulString'],
  \ ['constant L = "A/3";', 'constant', 1, 'rulDeclaration'],
  \ ['send_rcs_x10("B", "heat mode");', '"heat mode"', 1, 'rulCommand'],
  \ ['send_rcs_x10("B", "Setback Delta 6F/3C");', '"Setback Delta 6F/3C"', 1, 'rulCommand'],
  \ ['send_gandry_thermostat(4, "Hold Release");', '"Hold Release"', 1, 'rulCommand'],
  \ ['send_rcs_x10("B", "Heat Mode x");', '"Heat Mode x"', 1, 'rulString'],
  \ ['constant W = "unclosed;', '"', 1, 'rulUnclosed'],
  \ ['constant W = "unclosed;', 'unclosed', 1, 'rulName'],
  \ ['include lamps.rul', 'include', 1, 'rulInclude'],
  \ ['include lamps.rul', 'lamps.rul', 1, 'rulIncludeFile'],
  \ ['include #lamps.rul', '#lamps.rul', 1, 'rulIncludeFile'],
  \ [['include', '', '   lamps.rul x'], 'lamps.rul', 1, 'rulIncludeFile'],
  \ [['include', '', '   lamps.rul x'], 'x', 1, 'rulName'],
  \ ['includes = 1; x.include = 2;', 'includes', 1, 'rulName'],
  \ ['includes = 1; x.include = 2;', 'x.include', 1, 'rulName'],
  \ ['if (x) y = 1; else y = 2;', 'if', 1, 'rulConditional'],
  \ ['if (x) y = 1; else y = 2;', 'else', 1, 'rulConditional'],
  \ ['If iffy dates month2 Year', 'If', 1, 'rulName'],
  \ ['If iffy dates month2 Year', 'iffy', 1, 'rulName'],
  \ ['If iffy dates month2 Year', 'dates', 1, 'rulName'],
  \ ['If iffy dates month2 Year', 'month2', 1, 'rulName'],
  \ ['If iffy dates month2 Year', 'Year', 1, 'rulName'],
  \ ['macro f(string s, number n, variable v) {', 'macro', 1, 'rulDeclaration'],
  \ ['macro f(string s, number n, variable v) {', 'string', 1, 'rulDeclaration'],
  \ ['macro f(string s, number n, variable v) {', 'number', 1, 'rulDeclaration'],
  \ ['alias a = "if"; timer t;', 'alias', 1, 'rulDeclaration'],
  \ ['alias a = "if"; timer t;', 'timer', 1, 'rulDeclaration'],
  \ ['if (time_of_day = "17:30" && day_of_week != Saturday)', 'time_of_day', 1, 'rulCondition'],
  \ ['if (time_of_day = "17:30" && day_of_week != Saturday)', 'day_of_week', 1, 'rulCondition'],
  \ ['if (io_error_occurs || touch_button_pressed(1, 2))', 'touch_button_pressed', 1, 'rulCondition'],
  \ ['transmit_x10_group("A", Group_to_off, 1);', 'transmit_x10_group', 1, 'rulAction'],
  \ ['transmit_x10("A", Dim, 2);', 'transmit_x10', 1, 'rulAction'],
  \ ['transmit_ascii_message(1, 2); send_page.x', 'transmit_ascii_message', 1, 'rulAction'],
  \ ['transmit_ascii_message(1, 2); send_page.x', 'send_page.x', 1, 'rulName'],
  \ ['if (module_point(1, 2, Is_on)) module_point(1, "2", Turns_off);', 'module_point', 1, 'rulCondition'],
  \ ['if (module_point(1, 2, Is_on)) module_point(1, "2", Turns_off);', 'module_point', 2, 'rulAction'],
  \ ['x10_preset_dim(PCS, "A/3", 9); x10_preset_dim(Leviton, "A/3", 9);', 'PCS', 1, 'rulMaker'],
  \ ['x10_preset_dim(PCS, "A/3", 9); x10_preset_dim(Leviton, "A/3", 9);', 'Leviton', 1, 'rulMaker'],
  \ ['transmit_x10_group("A", Group_to_preset, 1);', 'Group_to_preset', 1, 'rulGroup'],
  \ ['Is_off Off_command_pair Is_On', 'Is_off', 1, 'rulStatus'],
  \ ['Is_off Off_command_pair Is_On', 'Off_command_pair', 1, 'rulStatus'],
  \ ['Is_off Off_command_pair Is_On', 'Is_On', 1, 'rulName'],
  \ ['All_units_off On Preset_dim_1 Only On+1', 'All_units_off', 1, 'rulX10Key'],
  \ ['All_units_off On Preset_dim_1 Only On+1', 'On', 1, 'rulX10Key'],
  \ ['All_units_off On Preset_dim_1 Only On+1', 'Preset_dim_1', 1, 'rulX10Key'],
  \ ['All_units_off On Preset_dim_1 Only On+1', 'Only', 1, 'rulName'],
  \ ['All_units_off On Preset_dim_1 Only On+1', 'On+1', 1, 'rulName'],
  \ ['Sunday Saturday Mondays', 'Sunday', 1, 'rulWeekday'],
  \ ['Sunday Saturday Mondays', 'Mondays', 1, 'rulName'],
  \ ['January May December', 'May', 1, 'rulMonth'],
  \ ['January May December', 'December', 1, 'rulMonth'],
  \ ['Unset True False true', 'False', 1, 'rulState'],
  \ ['Unset True False true', 'true', 1, 'rulName'],
  \ ['if (a = 1 && b == 2 || c != 3 && d > 4)', '&&', 1, 'rulLogical'],
  \ ['if (a = 1 && b == 2 || c != 3 && d > 4)', '||', 1, 'rulLogical'],
  \ ['if (a = 1 && b == 2 || c != 3 && d > 4)', '==', 1, 'rulComparison'],
  \ ['if (a = 1 && b == 2 || c != 3 && d > 4)', '!=', 1, 'rulComparison'],
  \ ['if (a = 1 && b == 2 || c != 3 && d > 4)', '>', 1, 'rulComparison'],
  \ ['x += 1; x -= 2; x *= 3; x /= 4;', '+=', 1, 'rulAssignment'],
  \ ['x += 1; x -= 2; x *= 3; x /= 4;', '-=', 1, 'rulAssignment'],
  \ ['x += 1; x -= 2; x *= 3; x /= 4;', '*=', 1, 'rulAssignment'],
  \ ['x += 1; x -= 2; x *= 3; x /= 4;', '/=', 1, 'rulAssignment'],
  \ ['if (a B!== 1 && a B!= 2 && a B== 3 && a B= 4 && a B> 5 && a B< 6)', 'B!==', 1, 'rulBecomes'],
  \ ['if (a B!== 1 && a B!= 2 && a B== 3 && a B= 4 && a B> 5 && a B< 6)', 'B!=', 2, 'rulBecomes'],
  \ ['if (a B!== 1 && a B!= 2 && a B== 3 && a B= 4 && a B> 5 && a B< 6)', 'B==', 1, 'rulBecomes'],
  \ ['if (a B!== 1 && a B!= 2 && a B== 3 && a B= 4 && a B> 5 && a B< 6)', 'B<', 1, 'rulBecomes'],
  \ ['if (B=1 && B = 1 && AB>2)', 'B=', 1, 'rulBecomes'],
  \ ['if (B=1 && B = 1 && AB>2)', 'B', 2, 'rulName'],
  \ ['if (B=1 && B = 1 && AB>2)', 'AB', 1, 'rulName'],
  \ ['if (B=1 && B = 1 && AB>2)', '>', 1, 'rulComparison'],
  \ ['x-=1; k2+ y -= 1;', 'x-', 1, 'rulName'],
  \ ['x-=1; k2+ y -= 1;', 'k2+', 1, 'rulName'],
  \ ['constant C = -5 - 5 + 3-2;', '-5', 1, 'rulNumber'],
  \ ['constant C = -5 - 5 + 3-2;', '-', 2, 'rulArithmetic'],
  \ ['constant C = -5 - 5 + 3-2;', '+', 1, 'rulArithmetic'],
  \ ['constant C = -5 - 5 + 3-2;', '-2', 1, 'rulNumber'],
  \ ['constant C = x5 + 1;', 'x5', 1, 'rulName'],
  \ ]

for [s:source, s:text, s:nth, s:group] in s:cases
  " a fresh buffer for each case: the highlighting of a changed line is not worked out again
  " without a redraw
  enew!
  let s:lines = type(s:source) == v:t_list ? s:source : [s:source]
  let s:line = s:lines[-1]
  call setline(1, s:lines)
  setlocal filetype=rul
  let s:col = -1
  for s:i in range(s:nth)
    let s:col = stridx(s:line, s:text, s:col + 1)
  endfor
  if s:col < 0
    call s:Fail(printf('%s: no %s no. %d', s:line, s:text, s:nth))
    continue
  endif
  for s:c in range(s:col + 1, s:col + len(s:text))
    let s:got = synIDattr(synID(len(s:lines), s:c, 0), 'name')
    if s:got !=# s:group
      call s:Fail(printf('%s: "%s" no. %d at column %d is %s, not %s', s:line, s:text, s:nth,
            \ s:c, empty(s:got) ? 'plain' : s:got, s:group))
      break
    endif
  endfor
endfor

if empty(s:failures)
  call writefile([printf('vim syntax: %d examples, %d cases passed', len(s:examples), len(s:cases))], '/dev/stdout', 'a')
  qall!
endif
call writefile(s:failures, '/dev/stdout', 'a')
cquit!
