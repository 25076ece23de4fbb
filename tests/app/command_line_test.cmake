# Runs the program with each command line of the table and checks its exit code and what it
# wrote. Called as: cmake -DPROGRAM=<qob> -P command_line_test.cmake
# Each case: arguments (","-separated), exit code, stream that must match, pattern.
set(cases
    "--help|0|out|^Usage: qob .*--version +show the version and exit"
    "--version|0|out|^Text\\+File searcher Command maker QOB V7\\.5a\n$"
    "--help,--bogus|0|out|^Usage: qob"
    "--bogus|2|err|^qob: unknown argument '--bogus'\nTry 'qob --help'"
    "-x|2|err|^qob: unknown argument '-x'"
    "notes.txt|2|err|^qob: unexpected argument 'notes.txt'"
    "-|2|err|^qob: unexpected argument '-'"
    "-platform|2|err|^qob: missing value after '-platform'"
    "-style=fusion,--version|0|out|QOB V7\\.5a")
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 args)
  list(GET fields 1 code)
  list(GET fields 2 stream)
  list(GET fields 3 pattern)
  string(REPLACE "," ";" args "${args}")
  execute_process(COMMAND ${PROGRAM} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 120)
  set(text "${${stream}}")
  if(NOT rc STREQUAL code OR NOT text MATCHES "${pattern}")
    message(SEND_ERROR "qob ${args}: exit code ${rc} (expected ${code})\nstdout:\n${out}\n"
                       "stderr:\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} command line case(s) failed")
endif()
