# Compiles one-line probes with the include root a library of one folder gets: a header of its
# own layer or one below must be found, a header of a layer above must not. Called as
#   cmake -DCXX=<compiler> -DSOURCE=<repository> -DROOTS=<build>/include-roots -DPROBES=<dir>
#         -DLAYERS=<folder>=<layer number>,... -P include_roots_test.cmake
# Each case: the folder whose library compiles, the folder of the included header, whether it
# must be found.
set(cases
    "system|system|yes"  "system|platform|yes" "system|search|no"  "search|shell|no"
    "shell|search|yes"   "shell|shell/ui|no"   "shell|gui|no"      "gui|shell/ui|no"
    "gui|search|yes"     "shell/ui|gui|yes"    "shell/ui|shell/ui|yes" "shell/ui|app|no"
    "app|shell/ui|yes")

set(failures 0)
file(MAKE_DIRECTORY ${PROBES})
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 viewer)
  list(GET case 1 folder)
  list(GET case 2 expected)
  file(GLOB headers ${SOURCE}/src/${folder}/*.h)
  if(NOT headers)
    continue() # a folder without headers yet
  endif()
  list(GET headers 0 header)
  get_filename_component(header ${header} NAME)
  set(header ${folder}/${header})
  string(REPLACE "," ";" entry "${LAYERS}")
  list(FILTER entry INCLUDE REGEX "^${viewer}=")
  string(REGEX REPLACE "^[^=]*=" "" layer "${entry}")
  string(MAKE_C_IDENTIFIER "${viewer}_sees_${folder}" probe)
  set(probe ${PROBES}/${probe}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  # Preprocessing only: whether the headers are found, not whether Qt's are on this path.
  execute_process(COMMAND ${CXX} -std=c++20 -E -o /dev/null -I${ROOTS}/${layer} ${probe}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(expected STREQUAL "yes" AND NOT rc EQUAL 0 AND NOT err MATCHES "error: Q[A-Za-z]*: No such")
    message(SEND_ERROR "src/${viewer} should see ${header}:\n${err}")
    math(EXPR failures "${failures} + 1")
  elseif(expected STREQUAL "no" AND NOT err MATCHES "error: ${header}: No such file")
    message(SEND_ERROR "src/${viewer} must not see ${header} (exit code ${rc}):\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include root case(s) failed")
endif()
message(STATUS "every include root shows its own layer and those below, no others")
