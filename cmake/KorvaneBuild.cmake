# Build speed: ccache when present (PCH-friendly settings), warnings, one helper per layer.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Fresh clones in other folders must hit the cache: paths relative to the source folder, and
  # the working folder kept out of the hash (it only lands in debug info).
  # Precompiled headers defeat ccache unless it is told which differences to ignore.
  set(_korvane_launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_korvane_launcher})
  set(CMAKE_C_COMPILER_LAUNCHER ${_korvane_launcher})
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# Precompiled Qt headers speed up builds in place. GCC's precompiled headers are not
# byte-reproducible, though, and ccache hashes them: with them, every file of a fresh clone misses
# the cache. scripts/build.sh therefore turns them off where ccache is installed (CI builds fresh
# clones); a plain `cmake` configure keeps them on.
option(KORVANE_PCH "Use precompiled Qt headers" ON)

# korvane_use_pch(<target>): share the one precompiled header of korvane_pch. Without
# precompilation the same header is force-included, so code sees the same declarations either way.
function(korvane_use_pch target)
  if(KORVANE_PCH AND TARGET korvane_pch)
    target_precompile_headers(${target} REUSE_FROM korvane_pch)
  else()
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-include${PROJECT_SOURCE_DIR}/src/pch/pch.h>)
  endif()
endfunction()

# korvane_add_layer(<name> DEPS <targets...>)
# One static library per folder of src/: every .cpp/.h under the folder belongs to it,
# so adding a file is all it takes to add a class. Dependencies point downward only.
function(korvane_add_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(_ex IN LISTS ARG_EXCLUDE)
    list(FILTER _srcs EXCLUDE REGEX "${_ex}")
  endforeach()
  list(FILTER _srcs EXCLUDE REGEX "/CMakeLists\\.txt$")
  if(NOT _srcs AND NOT ARG_SOURCES)
    # A layer with no code yet still links its dependencies through.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_srcs} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  korvane_use_pch(${name})
endfunction()
