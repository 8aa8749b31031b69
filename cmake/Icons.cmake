# A program's icons, drawn at build time from its own picture (docs/PROGRAM.png) by one maker,
# web/icon.mjs, for the page, the desktop and Windows alike.
#
#   curveplots_icons(PICTURE png FOLDER dir SIZES 48 128 256 OUTPUTS variable)
#     writes dir/icon-SIZE.png for each size
#   curveplots_icons(PICTURE png ICO file.ico SIZES 16 32 48 256 OUTPUTS variable)
#     writes one Windows icon holding every size (at most 256)
#
# The files made are listed in `variable`, for a target to depend on them.
function(curveplots_icons)
  cmake_parse_arguments(PARSE_ARGV 0 icons "" "PICTURE;FOLDER;ICO;OUTPUTS" "SIZES")
  find_program(NODE_JS_EXECUTABLE NAMES nodejs node REQUIRED)
  set(maker ${PROJECT_SOURCE_DIR}/web/icon.mjs)
  if(icons_ICO)
    set(outputs ${icons_ICO})
    set(arguments --ico ${icons_ICO} ${icons_PICTURE})
  else()
    list(TRANSFORM icons_SIZES PREPEND ${icons_FOLDER}/icon- OUTPUT_VARIABLE outputs)
    list(TRANSFORM outputs APPEND .png)
    set(arguments ${icons_PICTURE} ${icons_FOLDER})
    file(MAKE_DIRECTORY ${icons_FOLDER})
  endif()
  cmake_path(GET icons_PICTURE FILENAME picture_name)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${NODE_JS_EXECUTABLE} ${maker} ${arguments} ${icons_SIZES}
    DEPENDS ${maker} ${PROJECT_SOURCE_DIR}/web/png.mjs ${icons_PICTURE}
    COMMENT "Making icons from ${picture_name}" VERBATIM)
  set(${icons_OUTPUTS} ${outputs} PARENT_SCOPE)
endfunction()
