# Fails when the libraries' uses differ from the graph written here: each src/NAME/CMakeLists.txt
# declares hw_module(NAME USES ...), and a new edge between libraries is a decision to make in
# this list, in sight of a reviewer, not a line slipped into a folder's build. Run by ctest as
# cmake -DROOT=<source folder> -P module_graph.cmake.
set(allowed
    "text:"
    "genetics:"
    "system:"
    "console:system,text"
    "stats:genetics"
    "entry:console,evolution,genetics,text"
    "report:console,evolution,genetics,stats,text"
    # The table writes and reads through the program's descriptors (whole writes, the guard),
    # never through the console.
    "table:genetics,stats,system,text"
    "evolution:genetics,stats"
    "driver:console,entry,evolution,genetics,report,stats,system,table,text")

file(GLOB lists ${ROOT}/src/*/CMakeLists.txt)
set(found "")
foreach(list_file ${lists})
  file(READ ${list_file} text)
  # Comments may mention the call; only the call itself counts.
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  if(NOT text MATCHES "hw_module\\(([A-Za-z_]+)([^)]*)\\)")
    continue()
  endif()
  set(name ${CMAKE_MATCH_1})
  string(REGEX REPLACE "^[ \t\n]*USES[ \t\n]*" "" uses "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "[ \t\n]+" ";" uses "${uses}")
  list(FILTER uses EXCLUDE REGEX "^$")
  list(SORT uses)
  list(JOIN uses "," joined)
  list(APPEND found "${name}:${joined}")
endforeach()

list(SORT allowed)
list(SORT found)
if(NOT allowed STREQUAL found)
  list(JOIN allowed "\n  " want)
  list(JOIN found "\n  " have)
  message(FATAL_ERROR "the libraries' uses are not the written graph.\nWritten:\n  ${want}\n"
                      "Declared:\n  ${have}\nChange tests/module_graph.cmake with the edge.")
endif()
