# Fails when a file under SOURCE_DIR includes a header of a higher floor.
#   cmake -DSOURCE_DIR=src -DFLOORS="state;base;..." -DSTAMP=file -P CheckFloors.cmake
# FLOORS lists the folders from the ground up; a file may include its own
# floor and those below it.

function(floor_of path out)
    set(index 0)
    foreach(floor IN LISTS FLOORS)
        if(path MATCHES "^${floor}/")
            set(${out} ${index} PARENT_SCOPE)
            return()
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    set(${out} -1 PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(climbs "")
foreach(file IN LISTS files)
    floor_of("${file}" own)
    if(own EQUAL -1)
        string(APPEND climbs "\n  ${file}: in no floor")
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
        floor_of("${header}" target)
        if(target EQUAL -1 OR target GREATER own)
            string(APPEND climbs "\n  ${file}: ${header}")
        endif()
    endforeach()
endforeach()

if(climbs)
    message(FATAL_ERROR "Includes that climb a floor (a folder includes only its own floor and those below):${climbs}")
endif()
file(TOUCH "${STAMP}")
