" Rule programs for Tarsel controllers, compiled by rulc. Set, not suggested: other file
" types also claim the extension .rul.
autocmd BufRead,BufNewFile *.rul set filetype=rul
