# The VS Code extension packed as a .vsix and installed beside the editor folder, so that a
# user installs it with `code --install-extension` and builds nothing. Packing takes the npm
# packages that `npm ci` installs in editors/vscode; without them the build and the packages
# go on without the .vsix.
set(vscode_dir ${PROJECT_SOURCE_DIR}/editors/vscode)
set(vsce ${vscode_dir}/node_modules/@vscode/vsce/vsce)
find_program(TARSEL_NODE node)
# vsce runs npm to list the packages that go into the .vsix.
find_program(TARSEL_NPM npm)
if(TARSEL_NODE AND TARSEL_NPM AND EXISTS ${vsce})
  file(READ ${vscode_dir}/package.json manifest)
  string(JSON extension_name GET "${manifest}" name)
  string(JSON extension_version GET "${manifest}" version)
  set(vsix ${PROJECT_BINARY_DIR}/editors/${extension_name}-${extension_version}.vsix)
  file(GLOB extension_files CONFIGURE_DEPENDS ${vscode_dir}/*.js ${vscode_dir}/*.json
       ${vscode_dir}/.vscodeignore ${vscode_dir}/syntaxes/* ${vscode_dir}/snippets/*)
  add_custom_command(OUTPUT ${vsix}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/editors
    COMMAND ${TARSEL_NODE} ${vsce} package --skip-license --allow-missing-repository --out ${vsix}
    WORKING_DIRECTORY ${vscode_dir}
    DEPENDS ${extension_files}
    COMMENT "Packing the VS Code extension"
    VERBATIM)
  add_custom_target(vscode_extension ALL DEPENDS ${vsix})
  install(FILES ${vsix} DESTINATION ${editors_dir})
else()
  message(STATUS "No VS Code extension (.vsix) in the build and its packages: "
                 "node, npm and `npm ci` in editors/vscode make one")
endif()
