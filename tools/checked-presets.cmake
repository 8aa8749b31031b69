# Prints the workflow presets that tools/check runs, in the order of CMakePresets.json: those
# with a "curveplots/check" entry in their vendor map. One line each, NAME|GROUPS|AFTER: the
# tools/install-deps groups the preset needs (comma-separated) and the command to run from the
# source folder once its workflow has passed (the entry's "after", an array of arguments),
# its arguments separated by the unit separator (0x1F); AFTER may be empty.
#   cmake -P tools/checked-presets.cmake
cmake_minimum_required(VERSION 3.25)

# The strings of the array `key` of the JSON object `json`, joined by `separator`; empty when
# there is no such array.
function(json_strings out json key separator)
  set(items)
  string(JSON item_count ERROR_VARIABLE missing LENGTH "${json}" ${key})
  if(NOT missing AND item_count GREATER 0)
    math(EXPR last_item "${item_count} - 1")
    foreach(item_index RANGE ${last_item})
      string(JSON item GET "${json}" ${key} ${item_index})
      list(APPEND items "${item}")
    endforeach()
  endif()
  list(JOIN items "${separator}" items)
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json presets)
string(ASCII 31 unit_separator)
string(JSON count LENGTH "${presets}" workflowPresets)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON check ERROR_VARIABLE unchecked GET "${presets}" workflowPresets ${index} vendor curveplots/check)
  if(unchecked)
    continue()
  endif()
  string(JSON name GET "${presets}" workflowPresets ${index} name)
  json_strings(groups "${check}" packages ",")
  json_strings(after "${check}" after "${unit_separator}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name}|${groups}|${after}")
endforeach()
