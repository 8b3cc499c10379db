# Loads the Vim files headless on the examples and on the cases of vim_syntax.vim; skipped
# (printing SKIPPED:) without vim.
#   cmake -DVIM=<vim> -DROOT=<source tree> -P run_vim.cmake
if(NOT VIM OR NOT EXISTS "${VIM}")
  message("SKIPPED: vim not found")
  return()
endif()
execute_process(
  COMMAND ${VIM} -es -N -u NONE -i NONE --cmd "set rtp^=${ROOT}/editors/vim"
          -S ${ROOT}/tests/editors/vim_syntax.vim ${ROOT}
  INPUT_FILE /dev/null
  TIMEOUT 60
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vim syntax check failed (status ${status})")
endif()
