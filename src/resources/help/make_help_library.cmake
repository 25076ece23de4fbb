# Joins the help panels (panel_*.html, each opened by its "<!-- panel N: title -->" line) into
# the help library QOB.HLP. Called as: cmake -DOUT=<file> -DPANELS=<dir> -P make_help_library.cmake
file(GLOB panels ${PANELS}/panel_*.html)
list(SORT panels COMPARE NATURAL)
set(text "")
foreach(panel IN LISTS panels)
  file(READ ${panel} content)
  string(APPEND text "${content}\n")
endforeach()
file(WRITE ${OUT} "${text}")
