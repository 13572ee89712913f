# Helpers shared by the subsystem libraries, their tests and the deliverables.

# halvane_sources(<out-var> <dir>...): every .cpp below the given folders.
# Globbing keeps adding a class to a single step: drop the files in the folder.
function(halvane_sources out)
    set(files)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# halvane_link_whole(<target> <library>...): links subsystem libraries whole, so
# the classes that register themselves with the object factory from static
# initialisers are not dropped by the linker. Name only libraries that no other
# library of the same target builds on: CMake can emit a library that is named
# and also brought by another one twice, and a whole archive linked twice
# defines everything twice.
function(halvane_link_whole target)
    foreach(lib IN LISTS ARGN)
        target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endforeach()
endfunction()

# halvane_add_tests(<name> SOURCES_IN <dir>... [EXCLUDE_IN <dir>...] LIBS <lib>...):
# one test executable per library, linked whole against the library under
# test. EXCLUDE_IN leaves out the tests of a library nested in a folder.
function(halvane_add_tests name)
    cmake_parse_arguments(ARG "" "" "SOURCES_IN;EXCLUDE_IN;LIBS;EXTRA_LIBS" ${ARGN})
    halvane_sources(srcs ${ARG_SOURCES_IN})
    foreach(dir IN LISTS ARG_EXCLUDE_IN)
        list(FILTER srcs EXCLUDE REGEX "^${dir}/")
    endforeach()
    add_executable(${name} ${srcs})
    halvane_link_whole(${name} ${ARG_LIBS})
    target_link_libraries(${name} PRIVATE ${ARG_EXTRA_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
    target_compile_definitions(${name} PRIVATE HALVANE_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/Tests/Data")
    # A few shards per executable instead of one process per test: starting a
    # sanitized process costs more than most tests, and CI has two cores.
    set(shards 4)
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        add_test(NAME ${name}/${index} COMMAND ${name})
        set_tests_properties(${name}/${index} PROPERTIES
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endforeach()
endfunction()

# halvane_subsystem_deps(<library> <library>...): a subsystem library's own
# dependencies on lower subsystems. They are linked whole too (and publicly),
# so a program that links several subsystems sees each library one way only.
function(halvane_subsystem_deps target)
    foreach(lib IN LISTS ARGN)
        target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endforeach()
endfunction()

# halvane_add_structure_checks(): what `make test` checks about the tree's
# shape. Every header under Source compiles on its own (and twice in a row):
# one generated unit per header, built with the tree but cheaply (no
# sanitizers, no optimisation, no debug information) and cached by ccache, so
# a new folder is checked as soon as it holds headers. The layering test keeps
# every include to the library table of README.md.
function(halvane_add_structure_checks)
    set(source_root ${PROJECT_SOURCE_DIR}/Source)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${source_root} ${source_root}/*.h)
    set(units)
    foreach(header IN LISTS headers)
        string(MAKE_C_IDENTIFIER ${header} unit_name)
        set(unit ${CMAKE_BINARY_DIR}/HeaderCheck/${unit_name}.cpp)
        file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n#include \"${header}\"\n")
        list(APPEND units ${unit})
    endforeach()
    add_library(halvane_header_check OBJECT ${units})
    # Every library of Source (and of folders it adds) lends its include
    # folders and definitions.
    set(targets)
    set(folders ${source_root})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(folder_targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND targets ${folder_targets})
        list(APPEND folders ${subfolders})
    endwhile()
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            target_link_libraries(halvane_header_check PRIVATE ${target})
        endif()
    endforeach()
    set_property(TARGET halvane_header_check PROPERTY COMPILE_OPTIONS -Wall -Wextra -Werror -O0 -g0)

    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME halvane_layering
             COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layering.py --root ${PROJECT_SOURCE_DIR})
endfunction()

# halvane_forbid_links(<target> FORBIDDEN <library>...): fails the configure
# step when the target links any of the libraries, directly or through the
# libraries it builds on (the audio side stays free of drawing libraries).
function(halvane_forbid_links target)
    cmake_parse_arguments(ARG "" "" "FORBIDDEN" ${ARGN})
    set(pending ${target})
    set(seen)
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(links ${current} LINK_LIBRARIES)
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(item IN LISTS links interface)
            # Whole-archive items read $<LINK_LIBRARY:WHOLE_ARCHIVE,name>.
            string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.+)>$" "\\1" name "${item}")
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" name "${name}")
            if(name IN_LIST ARG_FORBIDDEN)
                message(FATAL_ERROR "${target} links ${name} (through ${current}), which it must not")
            endif()
            list(APPEND pending ${name})
        endforeach()
    endwhile()
endfunction()
