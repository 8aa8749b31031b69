# The programs' icons: drawn by tools/icons/draw_icons.cpp, which tools/pictures runs, and
# committed in docs/icons/ beside the pictures, so that no build needs a drawing tool. For each
# program, PROGRAM-SIZE.png at the desktop's sizes (and the page's 192 and 512), and PROGRAM.ico
# holding the sizes up to 256 for Windows.
set(CURVEPLOTS_ICONS_DIR ${PROJECT_SOURCE_DIR}/docs/icons)
set(CURVEPLOTS_ICON_SIZES 16 24 32 48 64 96 128 256)

# Where the icon of PROGRAM at SIZE pixels (or `ico`, for Windows) is: in VARIABLE.
function(curveplots_icon program size variable)
  if(size STREQUAL "ico")
    set(${variable} ${CURVEPLOTS_ICONS_DIR}/${program}.ico PARENT_SCOPE)
  else()
    set(${variable} ${CURVEPLOTS_ICONS_DIR}/${program}-${size}.png PARENT_SCOPE)
  endif()
endfunction()

# The drawer, where it runs. Its antialiasing counts samples on either side of a curve, so its
# arithmetic is kept plain (no contraction, no fast-math from a packager's flags) for every
# build to draw the same bytes.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(PNG REQUIRED)
  add_executable(draw_icons ${PROJECT_SOURCE_DIR}/tools/icons/draw_icons.cpp)
  target_compile_options(draw_icons PRIVATE -fno-fast-math -fno-unsafe-math-optimizations -ffp-contract=off)
  target_link_libraries(draw_icons PRIVATE PNG::PNG curveplots::project)
endif()
