# Faster builds: precompiled Qt headers, three in all (Qt Core for the bus
# libraries, Qt Widgets for the window libraries, programs and benchmarks, and
# Qt Widgets with QtTest for the tests), unity builds of the libraries, moc
# kept to the project's headers, ccache and the gold linker.
# CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without precompiled headers (same results).

set(PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# precompile_qt_headers(<target> CORE|WIDGETS [extra headers...])
function(precompile_qt_headers target kind)
  if(kind STREQUAL "CORE")
    set(headers ${PCH_DIR}/core.h)
  else()
    set(headers ${PCH_DIR}/widgets.h)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers} ${ARGN})
  skip_precompiled_headers_for_moc(${target})
endfunction()

# The mocs_compilation.cpp of a program, test or benchmark is empty (its files
# include their moc output themselves): loading the precompiled header for it
# would cost a second. A library's holds the moc output of its headers and
# keeps the header.
function(skip_precompiled_headers_for_moc target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "EXECUTABLE|OBJECT_LIBRARY")
    return()
  endif()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                              TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# share_precompiled_headers(<target> <owner>): <target> uses the precompiled
# header of <owner> instead of building its own (each costs a quarter of a
# minute, and loading it about a second per file). Both must be compiled with
# the same optimisation and PIC flags, and differ in no macro the header uses;
# the compiler's -Winvalid-pch warning tells when they do.
function(share_precompiled_headers target owner)
  target_precompile_headers(${target} REUSE_FROM ${owner})
  skip_precompiled_headers_for_moc(${target})
endfunction()

# unity_build(<target> [files kept out...]): the library's files are compiled
# eight to a unit, which loads the precompiled header and instantiates the
# common templates once per unit instead of once per file. A file is kept out
# when it brings names into the whole unit (a file-level `using namespace`) or
# has a file-local helper of the same name as another file's: joined, such
# names could quietly change which function a call picks.
# -DUNITY_BUILD_LIBRARIES=OFF builds them file by file.
option(UNITY_BUILD_LIBRARIES "Compile the libraries' files in units of several" ON)
function(unity_build target)
  if(NOT UNITY_BUILD_LIBRARIES)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  list(TRANSFORM ARGN PREPEND ${CMAKE_SOURCE_DIR}/)
  if(ARGN)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold HAVE_GOLD_LINKER)
if(HAVE_GOLD_LINKER AND NOT FUZZ)
  add_link_options(-fuse-ld=gold)
endif()

# ccache where installed: a rebuild after a branch switch or a clean compiles
# only what changed (-DCMAKE_CXX_COMPILER_LAUNCHER= builds without it).
# Precompiled headers need its pch_defines and time_macros sloppiness.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
          CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CCACHE_PROGRAM})
endif()

# moc given only the project's include folders (cmake/moc-project-includes.sh.in):
# with Qt's it read Qt's headers again for every file, a second each and most
# of the automatic moc steps' time. Call once every target exists.
# -DMOC_PROJECT_INCLUDES_ONLY=OFF gives moc every include folder.
option(MOC_PROJECT_INCLUDES_ONLY "Run moc with the project's include folders only" ON)
function(moc_with_project_includes)
  if(NOT MOC_PROJECT_INCLUDES_ONLY)
    return()
  endif()
  get_target_property(QT_MOC_EXECUTABLE Qt6::moc LOCATION)
  set(wrapper ${CMAKE_BINARY_DIR}/moc-project-includes.sh)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc-project-includes.sh.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
      endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
endfunction()
