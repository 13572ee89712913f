# Helpers shared by the subsystem libraries, their tests and the deliverables.
# The build policy (warnings, sanitizers, fuzzing coverage, unity batches)
# lives here alone: a library or test executable added anywhere gets it.

# halvane_set_build_policy(): called once by the top folder, before any target.
macro(halvane_set_build_policy)
    add_compile_options(-Wall -Wextra)
    if(HALVANE_WERROR)
        add_compile_options(-Werror)
    endif()
    if(HALVANE_FUZZ)
        if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            message(FATAL_ERROR "HALVANE_FUZZ needs clang (CC=clang CXX=clang++)")
        endif()
        # One build serves the tests and the fuzz targets, so it is the
        # sanitizer build as well.
        set(HALVANE_SANITIZE ON)
        # The libraries carry libFuzzer's coverage; test executables do not
        # need it, and the fuzz executables add the fuzzer itself
        # (halvane_add_fuzzer). Outside a fuzzer the sanitizer runtime's own
        # empty coverage hooks take the calls.
        add_compile_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,STATIC_LIBRARY>:-fsanitize=fuzzer-no-link>")
    endif()
    if(HALVANE_SANITIZE)
        add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined)
    endif()
    if(HALVANE_TSAN)
        add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
        add_link_options(-fsanitize=thread)
    endif()
    # Unity batches of the libraries and the test executables parse the
    # headers they share (the framework's, the standard library's, GoogleTest's)
    # once per batch instead of once per file, and emit their inline code once:
    # the test executables' files compile in about a third of the time alone.
    # Files of one batch share a translation unit, so names in their anonymous
    # namespaces and their file statics must differ; a test file whose helpers
    # would clash keeps them in a namespace named after the file, and a file
    # that cannot share says so with SKIP_UNITY_BUILD_INCLUSION. A missing
    # include can hide in a batch: the header check compiles every header
    # alone, and builds without HALVANE_UNITY (make tsan, make run) compile
    # every file alone. Eight files a batch: sixteen took as long and leave
    # fewer units to share out between the cores.
    set(CMAKE_UNITY_BUILD ${HALVANE_UNITY})
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
    # lld links the large sanitized executables with about a third of the
    # processor time ld.bfd takes.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        find_program(HALVANE_LLD ld.lld)
        if(HALVANE_LLD)
            add_link_options(-fuse-ld=lld)
        endif()
    endif()
endmacro()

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
    # The check build compiles test code without optimisation: what the tests
    # run hot is library code, and their own files are most of the compiling.
    target_compile_options(${name} PRIVATE ${HALVANE_TEST_COMPILE_OPTIONS})
    # A few shards per executable instead of one process per test: starting a
    # sanitized process costs more than most tests, and CI has two cores.
    set(shards 4)
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        add_test(NAME ${name}/${index} COMMAND ${name})
        # Every GUI test runs headless; the X11 cases have executables of
        # their own (halvane_add_xvfb_tests).
        set_tests_properties(${name}/${index} PROPERTIES
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};HALVANE_WINDOW_BACKEND=headless")
    endforeach()
endfunction()

# halvane_add_xvfb_tests(<name> SOURCES_IN <dir>... LIBS <lib>...): the cases
# that need an X display, in one executable run as one process, which starts
# its own Xvfb server (Tests/Support/XvfbServer.h) and chooses the X11 back
# end. XTest drives their input.
function(halvane_add_xvfb_tests name)
    cmake_parse_arguments(ARG "" "" "SOURCES_IN;LIBS" ${ARGN})
    halvane_sources(srcs ${ARG_SOURCES_IN})
    add_executable(${name} ${srcs})
    halvane_link_whole(${name} ${ARG_LIBS})
    target_link_libraries(${name} PRIVATE PkgConfig::XTST GTest::gtest GTest::gmock Threads::Threads)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
    target_compile_options(${name} PRIVATE ${HALVANE_TEST_COMPILE_OPTIONS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "HALVANE_WINDOW_BACKEND=x11")
endfunction()

# halvane_add_fuzzer(<name> SOURCES <file>... LIBS <lib>...): one libFuzzer
# executable, linked whole against the top library it reads with (which brings
# the ones it builds on, exactly once). Every fuzzer is listed in
# Tests/Fuzz/fuzzers.txt of the build folder, the list scripts/run-fuzzers.sh
# runs: the test executables of the same build are never taken for fuzzers,
# and ctest never sees a fuzzer.
function(halvane_add_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    halvane_link_whole(${name} ${ARG_LIBS})
    # Some targets build their models with the test-support fixtures.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY HALVANE_FUZZERS ${name})
endfunction()

# halvane_write_fuzzer_list(): after every halvane_add_fuzzer, writes the list
# of fuzzer paths and the target that builds them all.
function(halvane_write_fuzzer_list)
    get_property(fuzzers GLOBAL PROPERTY HALVANE_FUZZERS)
    set(paths)
    foreach(name IN LISTS fuzzers)
        list(APPEND paths "$<TARGET_FILE:${name}>")
    endforeach()
    list(JOIN paths "\n" content)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/Tests/Fuzz/fuzzers.txt CONTENT "${content}\n")
    add_custom_target(halvane_fuzzers DEPENDS ${fuzzers})
endfunction()

# halvane_position_independent(<library>...): the libraries and every library
# of ours they link, directly or through others, compiled
# position-independent, as what a shared object links must be.
function(halvane_position_independent)
    set(pending ${ARGN})
    set(seen)
    while(pending)
        list(POP_FRONT pending lib)
        string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.+)>$" "\\1" lib "${lib}")
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" lib "${lib}")
        if(NOT TARGET ${lib} OR lib IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${lib})
        get_target_property(type ${lib} TYPE)
        if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
            get_target_property(imported ${lib} IMPORTED)
            if(NOT imported)
                set_target_properties(${lib} PROPERTIES POSITION_INDEPENDENT_CODE ON)
                get_target_property(links ${lib} LINK_LIBRARIES)
                if(links)
                    list(APPEND pending ${links})
                endif()
            endif()
        endif()
    endwhile()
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
# a new folder is checked as soon as it holds headers. Parsing is nearly all
# of a unit's cost: checking the syntax only (-fsyntax-only) saves nothing. The layering test keeps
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
    set(options -Wall -Wextra -O0 -g0)
    if(HALVANE_WERROR)
        list(APPEND options -Werror)
    endif()
    set_property(TARGET halvane_header_check PROPERTY COMPILE_OPTIONS ${options})
    # Each header in a unit of its own is the point of the check.
    set_property(TARGET halvane_header_check PROPERTY UNITY_BUILD OFF)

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

# halvane_add_data_folder(<target> <folder>): a target (built by default)
# that lays out a Halvane program's data folder: Resources/dsp-scripts with
# the repository's scripts, Resources/io-configs with the I/O configurations
# the export window offers, Skins with the default skin and its pictures, and
# Resources/bin with the built players under their template names. The program and the tests that
# run its units as a program use one each, beside their executables.
function(halvane_add_data_folder target folder)
    set(outputs)
    foreach(resources dsp-scripts io-configs)
        file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Resources/${resources}/*)
        foreach(file IN LISTS files)
            get_filename_component(name "${file}" NAME)
            list(APPEND outputs "${folder}/Resources/${resources}/${name}")
            add_custom_command(OUTPUT "${folder}/Resources/${resources}/${name}"
                COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${folder}/Resources/${resources}/${name}"
                DEPENDS "${file}" VERBATIM)
        endforeach()
    endforeach()
    # The default skin and its pictures.
    file(GLOB_RECURSE skins CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/Resources/Skins
        ${PROJECT_SOURCE_DIR}/Resources/Skins/*)
    foreach(skin IN LISTS skins)
        list(APPEND outputs "${folder}/Skins/${skin}")
        add_custom_command(OUTPUT "${folder}/Skins/${skin}"
            COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/Resources/Skins/${skin} "${folder}/Skins/${skin}"
            DEPENDS ${PROJECT_SOURCE_DIR}/Resources/Skins/${skin} VERBATIM)
    endforeach()
    foreach(pair "vst2.linux.x64|HalvanePlayerVST" "vst3.linux.x64|HalvanePlayerVST3")
        string(REPLACE "|" ";" parts "${pair}")
        list(GET parts 0 id)
        list(GET parts 1 player)
        list(APPEND outputs "${folder}/Resources/bin/${id}")
        add_custom_command(OUTPUT "${folder}/Resources/bin/${id}"
            COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${player}> "${folder}/Resources/bin/${id}"
            DEPENDS ${player} VERBATIM)
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
