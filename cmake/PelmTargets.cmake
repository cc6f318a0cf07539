# Every subsystem folder under src/ is one static library made of the files it
# holds. The subsystems call each other freely (as the program's modules do), so
# the libraries are linked as one group into each executable.

add_library(pelm_common INTERFACE)
target_include_directories(pelm_common INTERFACE "${CMAKE_SOURCE_DIR}/src")
target_compile_definitions(pelm_common INTERFACE
    PELM_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    PELM_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    PELM_VERSION_PATCH=${PROJECT_VERSION_PATCH}
    QT_NO_KEYWORDS)
target_link_libraries(pelm_common INTERFACE
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::SerialPort Qt6::Network Qt6::Sql Qt6::PrintSupport
    Qt6::Svg PkgConfig::HIDAPI PkgConfig::XLSXWRITER PkgConfig::SODIUM)

set(PELM_WARNINGS -Wall -Wextra -Wpedantic -Werror)

set_property(GLOBAL PROPERTY PELM_LIBRARIES "")

# pelm_subsystem(<target> <folder>): a static library of every source in <folder>
# and its subfolders; nothing is made while the folder holds no source yet.
function(pelm_subsystem target folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h")
    list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
    if(NOT sources)
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC pelm_common)
    target_compile_options(${target} PRIVATE ${PELM_WARNINGS})
    set_property(GLOBAL APPEND PROPERTY PELM_LIBRARIES ${target})
endfunction()

# pelm_link_all(<target>): links every subsystem library into an executable.
function(pelm_link_all target)
    get_property(libs GLOBAL PROPERTY PELM_LIBRARIES)
    string(REPLACE ";" "," libs_csv "${libs}")
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${libs_csv}>" pelm_common)
endfunction()
