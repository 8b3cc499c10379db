# Writes OUT, a JavaScript module of the program image's sizes and codes: each
# `inline constexpr int` of HEADER (common/constants.h) as an exported constant, so that the
# page counts records as the tools do.
file(STRINGS ${HEADER} lines REGEX "^inline constexpr int k[A-Za-z]+ = [^;]+;")
set(js "// Made from common/constants.h when the page is built.\n")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^inline constexpr int (k[A-Za-z]+) = ([^;]+);.*$" "export const \\1 = \\2;" constant "${line}")
  string(APPEND js "${constant}\n")
endforeach()
file(WRITE ${OUT} "${js}")
