# What a Windows binary carries besides its code, compiled by the toolchain's windres: a
# program its icon (cmake/Icons.cmake) and a manifest (the display's own pixels on each
# monitor, long paths, Windows 10 and 11, UTF-8 as the code page); a program and the window
# module a version resource: the project's version, the binary's name and its few words, and
# the licence's copyright line and holder.
set(curveplots_resources_dir ${CMAKE_CURRENT_LIST_DIR}/windows)
set(version_words ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," version_commas ${version_words})
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright LIMIT_COUNT 1 REGEX "^Copyright ")
string(REGEX REPLACE "^Copyright \\([cC]\\) [0-9, -]+ " "" company "${copyright}")

# The same sources give the same bytes: no link time in the binaries (their packer's strip
# takes SOURCE_DATE_EPOCH, cmake/Install.cmake).
add_link_options(-Wl,--no-insert-timestamp)

# Writes FOLDER/NAME-version.rc for a binary FILE_NAME of FILE_TYPE (VFT_APP, VFT_DLL) that
# DESCRIPTION says; its path in VARIABLE.
function(curveplots_version_resource name file_name file_type description folder variable)
  set(internal_name ${name})
  set(version_rc ${folder}/${name}-version.rc)
  configure_file(${curveplots_resources_dir}/version.rc.in ${version_rc} @ONLY)
  set(${variable} ${version_rc} PARENT_SCOPE)
endfunction()

function(curveplots_windows_resources program)
  get_property(title GLOBAL PROPERTY curveplots_title_${program})
  set(description "${program} - ${title}")
  set(folder ${PROJECT_BINARY_DIR}/resources/${program})
  curveplots_version_resource(${program} ${program}.exe VFT_APP "${description}" ${folder} version_rc)
  curveplots_icon(${program} ico icon)
  set(manifest ${folder}/${program}.manifest)
  configure_file(${curveplots_resources_dir}/program.manifest.in ${manifest} @ONLY)
  configure_file(${curveplots_resources_dir}/program.rc.in ${folder}/${program}.rc @ONLY)
  set_source_files_properties(${folder}/${program}.rc PROPERTIES OBJECT_DEPENDS "${icon};${manifest};${version_rc}")
  target_sources(${program} PRIVATE ${folder}/${program}.rc)
endfunction()

# The window module, once every target is made.
function(curveplots_module_resources)
  if(NOT TARGET curveplots_window)
    return()
  endif()
  get_target_property(module_name curveplots_window OUTPUT_NAME)
  set(folder ${PROJECT_BINARY_DIR}/resources/${module_name})
  curveplots_version_resource(${module_name} ${module_name}.dll VFT_DLL "${module_name} - the programs' desktop window"
                              ${folder} version_rc)
  target_sources(curveplots_window PRIVATE ${version_rc})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL curveplots_module_resources)
