# Every folder under src/ is a floor: a static library of the files it holds
# that names the libraries it uses. A folder includes only its own floor and
# those below; the floor check fails the build on an include that climbs.

set(PELM_FLOORS
    state base texts link ui/main
    devices/main devices/families setup/pages setup/structured datalog modem update
    core app)

add_library(pelm_common INTERFACE)
target_include_directories(pelm_common INTERFACE "${CMAKE_SOURCE_DIR}/src")
target_compile_definitions(pelm_common INTERFACE
    PELM_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    PELM_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    PELM_VERSION_PATCH=${PROJECT_VERSION_PATCH}
    QT_NO_KEYWORDS)
target_link_libraries(pelm_common INTERFACE Qt6::Core)

set(PELM_WARNINGS -Wall -Wextra -Wpedantic -Werror)

# The floor check runs whenever a source under src/ changes.
file(GLOB_RECURSE pelm_all_sources CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/src/*.h")
set(pelm_floor_stamp "${CMAKE_BINARY_DIR}/floors.checked")
add_custom_command(
    OUTPUT "${pelm_floor_stamp}"
    COMMAND "${CMAKE_COMMAND}"
            "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}/src"
            "-DFLOORS=${PELM_FLOORS}"
            "-DSTAMP=${pelm_floor_stamp}"
            -P "${CMAKE_SOURCE_DIR}/cmake/CheckFloors.cmake"
    DEPENDS ${pelm_all_sources} "${CMAKE_SOURCE_DIR}/cmake/CheckFloors.cmake"
    COMMENT "Checking that no include climbs a floor"
    VERBATIM)
add_custom_target(pelm_floor_check DEPENDS "${pelm_floor_stamp}")

# pelm_floor(<target> <folder> [USES <libraries>...]): a static library of every
# source in <folder> and its subfolders, linked to the libraries it uses.
function(pelm_floor target folder)
    cmake_parse_arguments(PARSE_ARGV 2 FLOOR "" "" "USES")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h")
    if(NOT sources)
        message(FATAL_ERROR "${folder} holds no source")
    endif()
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC pelm_common ${FLOOR_USES})
    target_compile_options(${target} PRIVATE ${PELM_WARNINGS})
    add_dependencies(${target} pelm_floor_check)
endfunction()

# pelm_unity(<target>): compiles the target's sources a few at a time in one translation unit,
# so that the Qt, GoogleTest and standard headers every file takes are read once per batch.
# A source that cannot share a unit (a name of its own in an unnamed namespace that another
# file of the batch also defines) is kept apart with the SKIP_UNITY_BUILD_INCLUSION property.
option(PELM_UNITY "Compile the test programs in batches of sources (unity build)" ON)
function(pelm_unity target)
    if(PELM_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()
