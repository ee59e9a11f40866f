# Faster builds: precompiled Qt headers per target, and the gold linker.
# CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them (same results).

set(PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# precompile_qt_headers(<target> CORE|WIDGETS [extra headers...])
function(precompile_qt_headers target kind)
  if(kind STREQUAL "CORE")
    set(headers ${PCH_DIR}/core.h)
  else()
    set(headers ${PCH_DIR}/widgets.h)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers} ${ARGN})
endfunction()

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold HAVE_GOLD_LINKER)
if(HAVE_GOLD_LINKER AND NOT FUZZ)
  add_link_options(-fuse-ld=gold)
endif()

# ccache where installed: a rebuild after a branch switch or a clean compiles
# only what changed. Precompiled headers need its pch_defines and time_macros
# sloppiness.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
          CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CCACHE_PROGRAM})
endif()
