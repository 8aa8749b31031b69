# What every desktop window does alike, whichever system draws it: the window core (its sizes,
# its keys, its title, the screen's pixels), which knows no system. Built on every target, where
# its tests run, and into each window module (hence position-independent).
set(desktop_folder ${CMAKE_CURRENT_LIST_DIR})
add_library(platform_window_core OBJECT ${desktop_folder}/window_core.cpp ${desktop_folder}/window_controls.cpp
            ${desktop_folder}/window_layout.cpp ${desktop_folder}/window_pixels.cpp)
set_target_properties(platform_window_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(platform_window_core PRIVATE curveplots::project)
target_sources(platform PRIVATE $<TARGET_OBJECTS:platform_window_core>)

# A system's window module, at CURVEPLOTS_WINDOW_MODULE: its primitives (SOURCES, a
# MakeWindowSystem) on the core, linked with LIBRARIES and OPTIONS; and on the program's side
# the one loader, the window's keys as --help lists them and the screenshots' writer.
#   curveplots_window_module(SOURCES file... LIBRARIES library... OPTIONS option...)
function(curveplots_window_module)
  cmake_parse_arguments(PARSE_ARGV 0 module "" "" "SOURCES;LIBRARIES;OPTIONS")
  cmake_path(GET CURVEPLOTS_WINDOW_MODULE PARENT_PATH module_folder)
  cmake_path(GET CURVEPLOTS_WINDOW_MODULE STEM LAST_ONLY module_name)
  cmake_path(GET CURVEPLOTS_WINDOW_MODULE EXTENSION LAST_ONLY module_suffix)
  add_library(curveplots_window MODULE ${module_SOURCES} ${desktop_folder}/module_entry.cpp
              $<TARGET_OBJECTS:platform_window_core> $<TARGET_OBJECTS:platform_screen>)
  set_target_properties(curveplots_window PROPERTIES OUTPUT_NAME ${module_name} PREFIX "" SUFFIX ${module_suffix}
                        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${module_folder}
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(curveplots_window PRIVATE ${module_LIBRARIES} curveplots::project)
  target_link_options(curveplots_window PRIVATE ${module_OPTIONS})
  target_sources(platform PRIVATE ${desktop_folder}/module_loader.cpp ${desktop_folder}/display_keys.cpp
                 ${desktop_folder}/screenshot.cpp)
  target_compile_definitions(platform PRIVATE CURVEPLOTS_WINDOW_MODULE="${CURVEPLOTS_WINDOW_MODULE}")
  add_dependencies(platform curveplots_window)  # whatever can open a window finds it built
endfunction()
