# Checks the VS Code grammar on the annotated samples in grammar/. Needs node and the npm
# package that `npm ci` installs here; skipped (printing SKIPPED:) without them.
#   cmake -DNODE=<node> -DROOT=<source tree> -P run_grammar.cmake
set(dir ${ROOT}/tests/editors)
set(runner ${dir}/node_modules/vscode-tmgrammar-test/dist/unit.js)
if(NOT NODE OR NOT EXISTS "${NODE}")
  message("SKIPPED: node not found")
  return()
endif()
if(NOT EXISTS ${runner})
  message("SKIPPED: the grammar checker is not installed; run `npm ci` in tests/editors")
  return()
endif()
execute_process(
  COMMAND ${NODE} ${runner} --config ${ROOT}/editors/vscode/package.json ${dir}/grammar/*.rul
  WORKING_DIRECTORY ${dir}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "grammar samples failed (status ${status})")
endif()
