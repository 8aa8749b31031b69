# What a Windows program carries besides its code, compiled by the toolchain's windres: its
# icon, drawn from its picture (cmake/Icons.cmake), a manifest (the display's own pixels on
# each monitor, long paths, Windows 10 and 11, UTF-8 as the code page) and a version resource
# with the project's version, the program's one-line description, read from its kProgram, and
# the licence's copyright line.
set(curveplots_resources_dir ${CMAKE_CURRENT_LIST_DIR}/windows)
set(version_words ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," version_commas ${version_words})
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright LIMIT_COUNT 1 REGEX "^Copyright ")

# Where the icon of a program is made: in VARIABLE.
function(curveplots_icon_of program variable)
  set(${variable} ${PROJECT_BINARY_DIR}/resources/${program}/${program}.ico PARENT_SCOPE)
endfunction()

function(curveplots_windows_resources program)
  file(READ ${PROJECT_SOURCE_DIR}/plots/${program}/${program}.cpp source)
  if(NOT source MATCHES "kProgram{[^\"]*\"${program}\", \"([^\"]+)\"")
    message(FATAL_ERROR "plots/${program}/${program}.cpp: no kProgram with a description for the version resource")
  endif()
  set(description ${CMAKE_MATCH_1})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/plots/${program}/${program}.cpp)
  curveplots_icon_of(${program} icon)
  cmake_path(GET icon PARENT_PATH folder)
  set(manifest ${folder}/${program}.manifest)
  curveplots_icons(PICTURE ${PROJECT_SOURCE_DIR}/docs/${program}.png ICO ${icon} SIZES 16 32 48 256 OUTPUTS made)
  configure_file(${curveplots_resources_dir}/program.manifest.in ${manifest} @ONLY)
  configure_file(${curveplots_resources_dir}/program.rc.in ${folder}/${program}.rc @ONLY)
  set_source_files_properties(${folder}/${program}.rc PROPERTIES OBJECT_DEPENDS "${icon};${manifest}")
  target_sources(${program} PRIVATE ${folder}/${program}.rc)
endfunction()
