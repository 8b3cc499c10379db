# Runs the node tests of the VS Code folder against rulc (node's own test runner, no package);
# skipped (printing SKIPPED:) without node.
#   cmake -DNODE=<node> -DRULC=<rulc> -DROOT=<source tree> -P run_node_tests.cmake
if(NOT NODE OR NOT EXISTS "${NODE}")
  message("SKIPPED: node not found")
  return()
endif()
set(ENV{RULC} ${RULC})
execute_process(COMMAND ${NODE} --test ${ROOT}/tests/editors/vscode.test.mjs
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "node tests failed (status ${status})")
endif()
