# Fails when an include inside Classes/ points the wrong way: datapool/ includes nothing of ui/, shell/ nothing
# of ui/scene/, and the sprites (ui/sprite/) nothing of the layers (ui/layer/).
# Run: cmake -DROOT=<folder holding Classes/> -P tests/include_direction.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

# folder under Classes/  ->  include prefix it must not use
set(rules "datapool|ui/" "shell|ui/scene" "ui/sprite|ui/layer")

set(faults "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 banned)
  file(GLOB_RECURSE files "${ROOT}/Classes/${folder}/*.h" "${ROOT}/Classes/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${banned}")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH shown "${ROOT}" "${file}")
      string(STRIP "${line}" line)
      list(APPEND faults "${shown}: ${line}")
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the direction of the dependencies:\n  ${text}")
endif()
message(STATUS "include direction: ok")
