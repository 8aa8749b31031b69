# The display adapters, written once in platform/adapters.json: the platform's table is made
# from it (adapter_rows.inc, included by platform/adapter.hpp), and so are the page's links to
# them (CURVEPLOTS_ADAPTER_LINKS, HTML) and its table of their screens (CURVEPLOTS_ADAPTER_TABLE,
# the file's JSON, which is JavaScript).
set(adapters_file ${PROJECT_SOURCE_DIR}/platform/adapters.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${adapters_file})
file(READ ${adapters_file} adapters)
string(JSON adapter_count LENGTH "${adapters}")
math(EXPR last_adapter "${adapter_count} - 1")
set(adapter_rows "")
set(adapter_links)
foreach(index RANGE ${last_adapter})
  string(JSON name GET "${adapters}" ${index} name)
  set(row "{\"${name}\"")
  foreach(metric maxX maxY xAspect yAspect)
    string(JSON value GET "${adapters}" ${index} ${metric})
    string(APPEND row ", ${value}")
  endforeach()
  string(APPEND adapter_rows "${row}},\n")
  list(APPEND adapter_links "<a href=\"?adapter=${name}\">${name}</a>")
endforeach()
file(CONFIGURE OUTPUT ${CURVEPLOTS_GENERATED_DIR}/platform/adapter_rows.inc
     CONTENT "// Made from platform/adapters.json by cmake/Adapters.cmake.\n${adapter_rows}")
list(JOIN adapter_links "\n    " CURVEPLOTS_ADAPTER_LINKS)
string(STRIP "${adapters}" CURVEPLOTS_ADAPTER_TABLE)
