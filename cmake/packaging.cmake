# Installation and packages: the three programs, their man pages, the manual and the examples.
#   cmake --install build --prefix DIR    bin/, share/man/man1/, share/doc/tarsel-tools/
#   cpack -G DEB   (in the build directory) a Debian package
#   cpack -G ZIP   (in the Windows build directory) the programs, manual and examples in a .zip
#   cpack -G NSIS  (in the Windows build directory) the same as an installer (needs makensis)
include(GNUInstallDirs)

set(TARSEL_PACKAGE tarsel-tools)
# The version the programs print is written once, in common/config.h.
file(STRINGS ${PROJECT_SOURCE_DIR}/common/config.h version_line REGEX "program_version = \"")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" TARSEL_VERSION "${version_line}")
set(TARSEL_MAINTAINER "Tarsel tools maintainers <maintainers@tarsel-tools.example>"
    CACHE STRING "Maintainer named in the Debian package")

file(GLOB manual_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
file(GLOB example_files CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/examples/*.rul ${PROJECT_SOURCE_DIR}/examples/*.inc)

# The web page's build has no language server.
set(programs rulc ruld)
if(TARGET rul-lsp)
  list(APPEND programs rul-lsp)
endif()

if(WIN32)
  # One folder to unpack anywhere: the programs on top, the manual and examples beside them,
  # where the README's links expect them.
  install(TARGETS ${programs} RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  install(FILES ${manual_files} DESTINATION docs)
  install(FILES ${example_files} DESTINATION examples)
else()
  set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${TARSEL_PACKAGE})
  install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${manual_files} DESTINATION ${doc_dir})
  install(FILES ${example_files} DESTINATION ${doc_dir}/examples)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/deb/copyright DESTINATION ${doc_dir})
  # The programs are linked statically on purpose (CMakeLists.txt says why).
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/deb/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${TARSEL_PACKAGE})

  # Man pages and the changelog are installed compressed, as Debian wants them.
  find_program(GZIP_PROGRAM gzip)
  set(compressed)
  foreach(program ${programs})
    set(page ${program}.1)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page})
    if(GZIP_PROGRAM)
      add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${PROJECT_BINARY_DIR}/man/${page}
        COMMAND ${GZIP_PROGRAM} -9nf ${PROJECT_BINARY_DIR}/man/${page}
        DEPENDS ${source} VERBATIM)
      list(APPEND compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
    else()
      install(FILES ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
  endforeach()
  if(GZIP_PROGRAM)
    string(REGEX REPLACE "([0-9])([a-z])" "\\1~\\2" TARSEL_DEB_VERSION "${TARSEL_VERSION}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/deb/changelog.in ${PROJECT_BINARY_DIR}/deb/changelog @ONLY)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/deb/changelog.gz
      COMMAND ${GZIP_PROGRAM} -9nkf ${PROJECT_BINARY_DIR}/deb/changelog
      DEPENDS ${PROJECT_BINARY_DIR}/deb/changelog VERBATIM)
    add_custom_target(compressed_docs ALL DEPENDS ${compressed} ${PROJECT_BINARY_DIR}/deb/changelog.gz)
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PROJECT_BINARY_DIR}/deb/changelog.gz DESTINATION ${doc_dir})
  endif()
endif()

set(CPACK_PACKAGE_NAME ${TARSEL_PACKAGE})
set(CPACK_PACKAGE_VERSION ${TARSEL_VERSION})
set(CPACK_PACKAGE_CONTACT ${TARSEL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "rule compiler, decompiler and language server for Tarsel controllers")
# Debian wants the long description in lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "rulc compiles rule programs for Tarsel home-automation controllers, written"
  "in a small language of if / else rules, variables, timers, constants, macros"
  "and include files, into the controller's program image. ruld lists a program"
  "image in the controller's qstep notation or turns it back into a rule program."
  "rul-lsp, a language server built on rulc's front end, gives editors rulc's"
  "errors and warnings as one types, hover, completion, definitions and the"
  "records each rule takes.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # The installer holds what the .zip holds, in the same layout, and puts that folder on the
  # PATH: for all users after an installation as administrator, else for the user. The
  # template's own PATH option only knows a bin/ folder, and its default adds nothing. (The
  # commands quote with ' since CPack writes them out without escaping a ".)
  set(CPACK_PACKAGE_VENDOR "Tarsel tools")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "Tarsel tools")
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Tarsel tools")
  set(CPACK_NSIS_PACKAGE_NAME "Tarsel tools ${TARSEL_VERSION}")
  set(CPACK_NSIS_DISPLAY_NAME "Tarsel tools ${TARSEL_VERSION}")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  # A 64-bit installer for 64-bit programs; it also runs where no 32-bit layer is installed.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/cmake/deb/copyright)
  string(JOIN "\n" CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "StrCmp $SV_ALLUSERS 'AllUsers' 0 +2"
    "  StrCpy $ADD_TO_PATH_ALL_USERS 1"
    "Push 'AddToPathAllUsers'"
    "Push '$ADD_TO_PATH_ALL_USERS'"
    "Call ConditionalAddToRegistry"
    "Push '$INSTDIR'"
    "Call AddToPath")
  string(JOIN "\n" CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "Push '$INSTDIR'"
    "Call un.RemoveFromPath")
else()
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${TARSEL_DEB_VERSION})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
