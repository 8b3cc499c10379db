# The statement words' hover texts of the language server come from the reference manual
# itself: tarsel_reference_text(OUTPUT) writes the manual into the C++ source OUTPUT.
function(tarsel_reference_text output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/docs/reference.md
            -DOUTPUT=${output} -DNAME=kReferenceText -DNAMESPACE=rul_lsp
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/reference.md ${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake
    VERBATIM)
endfunction()
