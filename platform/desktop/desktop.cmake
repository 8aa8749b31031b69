# What every desktop window does alike, whichever system draws it, for a window device to
# include: its own keys, its title and the screen's pixels where a window pixel is not one
# screen pixel (an object library, for a window module too, hence position-independent), and
# the screenshots, which the program writes with the PNG writer.
add_library(platform_window_controls OBJECT ${CMAKE_CURRENT_LIST_DIR}/window_controls.cpp
            ${CMAKE_CURRENT_LIST_DIR}/window_pixels.cpp)
set_target_properties(platform_window_controls PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(platform_window_controls PRIVATE curveplots::project)
target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/screenshot.cpp $<TARGET_OBJECTS:platform_window_controls>)
