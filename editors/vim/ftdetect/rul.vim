" Rule programs for Tarsel controllers, compiled by rulc. Set, not suggested: other file
" types also claim the extensions .rul and .inc.
autocmd BufRead,BufNewFile *.rul set filetype=rul

" An include file of rule source: one beside a rule program, or one whose first line of
" code opens with a word that begins every item of the language. Other .inc files keep the
" file type Vim gives them.
function! s:IsRuleInclude(file) abort
  if !empty(glob(fnamemodify(a:file, ':p:h') . '/*.rul', 1, 1))
    return 1
  endif
  for line in getline(1, 200)
    if line =~# '^\s*\%(#\|//\|$\)'
      continue
    endif
    return line =~# '^\s*\%(alias\|constant\|variable\|timer\|macro\|include\|if\)\>'
  endfor
  return 0
endfunction
autocmd BufRead,BufNewFile *.inc if s:IsRuleInclude(expand('<afile>')) | set filetype=rul | endif
