# Turns one scdoc source into a man page compressed as Debian wants it.
#   cmake -DSCDOC=... -DSOURCE=page.1.scd -DOUTPUT=page.1.gz -P BuildManPage.cmake
string(REGEX REPLACE "\\.gz$" "" roff "${OUTPUT}")
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${SOURCE}" OUTPUT_FILE "${roff}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scdoc failed on ${SOURCE}")
endif()
# A terminal that has no "…" (the C locale) gets "..." instead of a warning
# and nothing; one that has it keeps it.
file(READ "${roff}" page)
string(FIND "${page}" "\n" first_line_end)
math(EXPR rest_start "${first_line_end} + 1")
string(SUBSTRING "${page}" 0 ${rest_start} first_line)
string(SUBSTRING "${page}" ${rest_start} -1 rest)
file(WRITE "${roff}" "${first_line}.fchar \\[u2026] ...\n${rest}")
execute_process(COMMAND gzip -9nf "${roff}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${roff}")
endif()
