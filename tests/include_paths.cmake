# Fails when a source names a header by a path of its own, "../console/screen.h" or an absolute
# path: such an include goes around the include folders through which the build lets each
# library, and each library's tests, see only what they may use. Run by ctest as
# cmake -DROOT=<source folder> -P include_paths.cmake.
file(GLOB_RECURSE sources ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
     ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp)
set(found "")
foreach(source ${sources})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(include ${includes})
    if(include MATCHES "include[ \t]*[<\"]([^>\"]*)[>\"]")
      if(CMAKE_MATCH_1 MATCHES "(^|/)\\.\\.(/|$)|^/")
        file(RELATIVE_PATH name ${ROOT} ${source})
        string(APPEND found "\n  ${name}: ${include}")
      endif()
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "headers named by a path of their own, around the build's include "
                      "folders:${found}")
endif()
