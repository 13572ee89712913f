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

# halvane_add_player_module(<target> OUTPUT_NAME <name> [OUTPUT_DIRECTORY <dir>]
#                           SOURCES <file>... EXPORTS <symbol>...):
# a player module: a shared object over the module state and every library
# it builds on, linked whole (static registration). It exports only its entry
# points; everything else is local to the image, so two players in one host
# (two exported plug-ins, or two formats of one package) never bind each
# other's symbols and each keeps its own state.
function(halvane_add_player_module target)
    cmake_parse_arguments(ARG "" "OUTPUT_NAME;OUTPUT_DIRECTORY" "SOURCES;EXPORTS" ${ARGN})
    add_library(${target} MODULE ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE halvane_player_module)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    list(JOIN ARG_EXPORTS "; " exported)
    file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global: ${exported};\n  local: *;\n};\n")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${script}" "LINKER:--exclude-libs,ALL"
                        "LINKER:-Bsymbolic")
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${ARG_OUTPUT_NAME} PREFIX "" SUFFIX ".so"
        CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
        POSITION_INDEPENDENT_CODE ON LINK_DEPENDS ${script})
    if(ARG_OUTPUT_DIRECTORY)
        set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
    endif()
endfunction()
