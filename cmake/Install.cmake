# What `cmake --install` puts under the prefix, and the Debian package (on Windows, the zip)
# made of it: the programs in bin/, the window module (where there is one) at
# CURVEPLOTS_WINDOW_MODULE where they look for it, a man page, a launcher, icons and an
# AppStream entry each, and in share/doc/curveplots/ (on Windows, at the top) the README (its
# users' parts) with the pictures, the licence and the changelog. Pages and changelog are compressed as Debian
# wants them (gzip -9n: no name or time inside, so the same sources give the same files); on
# Windows the texts are plain text files, the README one of its own for Windows users.

# Installs a target's binary in DESTINATION, and lists it in shipped_binaries (as built). A
# stripped install (the package's) is stripped as Debian strips: without the compilers'
# version notes either; a Windows binary's time stamp, which strip writes anew, is then
# SOURCE_DATE_EPOCH's, or none, so that the zip and the installer hold the same bytes.
function(curveplots_install_binary target destination)
  install(TARGETS ${target} DESTINATION ${destination})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(epoch 0)
      if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(epoch \$ENV{SOURCE_DATE_EPOCH})
      endif()
      execute_process(COMMAND \"${CMAKE_COMMAND}\" -E env SOURCE_DATE_EPOCH=\${epoch}
                              \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  set(shipped_binaries ${shipped_binaries} $<TARGET_FILE:${target}> PARENT_SCOPE)
endfunction()
foreach(program ${CURVEPLOTS_PROGRAMS})
  curveplots_install_binary(${program} ${CMAKE_INSTALL_BINDIR})
endforeach()
if(TARGET curveplots_window)
  cmake_path(GET CURVEPLOTS_WINDOW_MODULE PARENT_PATH module_folder)
  curveplots_install_binary(curveplots_window ${module_folder})
endif()

# On Windows the README and the pictures sit at the top of the unpacked zip, beside bin/.
if(WIN32)
  set(doc_folder .)
else()
  set(doc_folder ${CMAKE_INSTALL_DOCDIR})
endif()
list(TRANSFORM CURVEPLOTS_PROGRAMS PREPEND docs/ OUTPUT_VARIABLE pictures)
list(TRANSFORM pictures APPEND .png)
install(FILES ${pictures} DESTINATION ${doc_folder}/docs)
if(NOT WIN32)
  # The README as those who run the programs read it (cmake/text_file.cmake): without the
  # parts for the sources, and links only to what the package holds beside it.
  list(TRANSFORM CURVEPLOTS_PROGRAMS PREPEND docs/ OUTPUT_VARIABLE held)
  list(TRANSFORM held APPEND .png)
  list(JOIN held "," held)
  add_custom_command(
    OUTPUT user-readme/README.md
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=user-readme/README.md
            -DFOR_USERS=ON -DHELD=${held} -P ${PROJECT_SOURCE_DIR}/cmake/text_file.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/text_file.cmake
    VERBATIM)
  add_custom_target(curveplots_user_readme ALL DEPENDS user-readme/README.md)
  install(FILES ${PROJECT_BINARY_DIR}/user-readme/README.md cmake/debian/copyright DESTINATION ${doc_folder})
endif()

# The changelog names each version and who made it: its latest entry must be this version,
# and gives the package its maintainer.
set(changelog ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} latest_version LIMIT_COUNT 1 REGEX "^curveplots \\(")
file(STRINGS ${changelog} latest_maintainer LIMIT_COUNT 1 REGEX "^ -- ")
string(REGEX REPLACE "^curveplots \\(([^)]*)\\).*" "\\1" latest_version "${latest_version}")
string(REGEX REPLACE "^ -- (.*>)  .*" "\\1" latest_maintainer "${latest_maintainer}")
if(NOT latest_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${changelog} begins with version ${latest_version}, not ${PROJECT_VERSION}: add an entry")
endif()
if(WIN32)
  # Text files as Windows reads them (cmake/text_file.cmake): CR LF line ends; the
  # licence (the LICENSE itself) and the changelog as .txt files, and a README.txt of its own
  # for Windows users (cmake/windows/README.txt.in).
  configure_file(cmake/windows/README.txt.in ${PROJECT_BINARY_DIR}/windows-text/README.in.txt @ONLY)
  set(windows_texts)
  foreach(source_and_name ${PROJECT_BINARY_DIR}/windows-text/README.in.txt:README.txt
                          ${PROJECT_SOURCE_DIR}/LICENSE:LICENSE.txt ${changelog}:changelog.txt)
    string(REGEX REPLACE ":[^:]*$" "" source ${source_and_name})
    string(REGEX REPLACE "^.*:" "" name ${source_and_name})
    set(text ${PROJECT_BINARY_DIR}/windows-text/${name})
    add_custom_command(
      OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${text} -DLINE_ENDS=CRLF -P ${PROJECT_SOURCE_DIR}/cmake/text_file.cmake
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/text_file.cmake
      VERBATIM)
    list(APPEND windows_texts ${text})
  endforeach()
  add_custom_target(curveplots_windows_texts ALL DEPENDS ${windows_texts})
  install(FILES ${windows_texts} DESTINATION .)
else()
  add_custom_command(
    OUTPUT changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${changelog} changelog
    COMMAND gzip -9nf changelog
    DEPENDS ${changelog}
    VERBATIM)
  add_custom_target(curveplots_changelog ALL DEPENDS changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${doc_folder})
endif()

# The release's date, for the man pages and the AppStream entries.
# (a changelog's date is `date -R`'s: "Thu, 24 Dec 2026 00:00:00 +0000")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(month_numbers 01 02 03 04 05 06 07 08 09 10 11 12)
file(STRINGS ${changelog} latest_signature LIMIT_COUNT 1 REGEX "^ -- ")
string(REGEX REPLACE "^ -- .*>  [A-Za-z]+, ([0-9]+) ([A-Za-z]+) ([0-9]+) .*" "\\1;\\2;\\3" release "${latest_signature}")
list(GET release 0 day)
list(GET release 1 month)
list(GET release 2 year)
list(FIND months ${month} month)
list(GET month_numbers ${month} month)
set(release_date ${year}-${month}-${day})

# A man page each, written by the program's own writer (plots/CMakeLists.txt) from its
# summary, its settings and the display's keys, so only where the writer runs.
if(NOT CMAKE_CROSSCOMPILING)
  foreach(program ${CURVEPLOTS_PROGRAMS})
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    get_property(title GLOBAL PROPERTY curveplots_title_${program})
    set(others ${CURVEPLOTS_PROGRAMS})
    list(REMOVE_ITEM others ${program})
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${program}_man_page ${page} ${title} ${PROJECT_VERSION} ${release_date} ${others}
      COMMAND gzip -9nf ${page}
      DEPENDS ${program}_man_page
      COMMENT "Writing the man page of ${program}"
      VERBATIM)
    add_custom_target(${program}_man ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
endif()

# On a desktop a program is started from the menu: a launcher each in share/applications, its
# icons (cmake/Icons.cmake) in the hicolor theme, and an AppStream entry in
# share/metainfo for software centres. Their words are the program's TITLE
# (plots/CMakeLists.txt); the AppStream id is the maintainers' domain reversed, and the
# release the changelog's latest.
if(NOT WIN32)
  string(REGEX REPLACE ".*@([^>]*)>.*" "\\1" domain "${latest_maintainer}")
  string(REPLACE "." ";" domain_parts ${domain})
  list(REVERSE domain_parts)
  list(JOIN domain_parts "." reversed_domain)
  # The launcher's actions: the program on each adapter besides the first (the default one),
  # the setting given through env, as a launcher may.
  string(JSON adapter_count LENGTH "${CURVEPLOTS_ADAPTER_TABLE}")
  math(EXPR last_adapter "${adapter_count} - 1")
  set(actions "")
  set(action_entries_of_program "")
  foreach(index RANGE 1 ${last_adapter})
    string(JSON adapter GET "${CURVEPLOTS_ADAPTER_TABLE}" ${index} name)
    string(JSON max_x GET "${CURVEPLOTS_ADAPTER_TABLE}" ${index} maxX)
    string(JSON max_y GET "${CURVEPLOTS_ADAPTER_TABLE}" ${index} maxY)
    math(EXPR width "${max_x} + 1")
    math(EXPR height "${max_y} + 1")
    string(TOUPPER ${adapter} shown_adapter)
    string(APPEND actions "${adapter};")
    string(APPEND action_entries_of_program
           "\n[Desktop Action ${adapter}]\nName=On the ${shown_adapter} screen (${width} x ${height})\n"
           "Exec=env BGI_ADAPTER=${adapter} @program@\n")
  endforeach()
  foreach(program ${CURVEPLOTS_PROGRAMS})
    get_property(title GLOBAL PROPERTY curveplots_title_${program})
    get_property(generic_name GLOBAL PROPERTY curveplots_generic_name_${program})
    string(SUBSTRING "${title}" 0 1 first)
    string(SUBSTRING "${title}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    set(title_sentence "${first}${rest}")
    set(app_id ${reversed_domain}.${program})
    string(REPLACE "@program@" "${program}" action_entries "${action_entries_of_program}")
    configure_file(cmake/desktop/launcher.desktop.in ${PROJECT_BINARY_DIR}/desktop/${program}.desktop @ONLY)
    configure_file(cmake/desktop/metainfo.xml.in ${PROJECT_BINARY_DIR}/desktop/${app_id}.metainfo.xml @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/desktop/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_BINARY_DIR}/desktop/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # The window finds its icon where an install puts it, in the build tree as well.
    curveplots_icon(${program} 48 window_icon)
    configure_file(${window_icon} ${PROJECT_BINARY_DIR}/${CURVEPLOTS_WINDOW_ICONS}/${program}.png COPYONLY)
    foreach(size ${CURVEPLOTS_ICON_SIZES})
      curveplots_icon(${program} ${size} icon)
      install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${program}.png)
    endforeach()
  endforeach()
endif()

set(CPACK_PACKAGE_NAME curveplots)
set(CPACK_PACKAGE_VENDOR "curveplots")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 columns as the package shows them (each one indented by a space).
set(CPACK_PACKAGE_DESCRIPTION
    "bandplot, scanplot and fociplot each trace one implicit curve f(x, y) = 0
on a 16-colour screen, computing in the 6-byte reals and 80-bit extended
arithmetic of their 16-bit originals, so that the picture is the same pixel
for pixel on every CPU. They draw in a window, or headless to a PNG file
(BGI_SNAPSHOT=FILE.png).")
set(CPACK_PACKAGE_CONTACT "${latest_maintainer}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY curveplots)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME curveplots-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})  # and its top folder
  # The installer, `cpack -G NSIS`: a 64-bit one (it can write the 64-bit Program Files and
  # registry), with the licence to agree to, a Start-menu shortcut to each program and an
  # uninstaller listed in Apps; what it adds to CPack's is in cmake/windows/installer.nsh.in.
  set(CPACK_PACKAGE_VENDOR "${company}")  # Apps' publisher
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY curveplots)
  set(CPACK_NSIS_PACKAGE_NAME curveplots)
  set(CPACK_NSIS_DISPLAY_NAME curveplots)
  set(CPACK_PACKAGE_EXECUTABLES)
  set(running_checks "")
  foreach(program ${CURVEPLOTS_PROGRAMS})
    list(APPEND CPACK_PACKAGE_EXECUTABLES ${program} ${program})
    string(APPEND running_checks "    !insertmacro CURVEPLOTS_IF_RUNNING ${program}\n")
  endforeach()
  configure_file(cmake/windows/installer.nsh.in ${PROJECT_BINARY_DIR}/windows-installer/installer.nsh @ONLY)
  set(CPACK_NSIS_DEFINES "Target amd64-unicode\n!include '${PROJECT_BINARY_DIR}/windows-installer/installer.nsh'")
  set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "!insertmacro CURVEPLOTS_CLOSE_PROGRAMS")
  set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro CURVEPLOTS_APPS_ENTRY")
  set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro CURVEPLOTS_CLOSE_PROGRAMS")
  list(GET CURVEPLOTS_PROGRAMS -1 shown_program)
  set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\${shown_program}.exe")  # the icon Apps shows (CPack writes it unescaped)
  curveplots_icon(${shown_program} ico CPACK_NSIS_MUI_ICON)
  set(CPACK_NSIS_MUI_UNIICON ${CPACK_NSIS_MUI_ICON})
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The package's Depends come from cmake/PackageDepends.cmake, over the binaries it ships.
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/CPackShippedBinaries.cmake
     CONTENT "set(shipped_binaries [[${shipped_binaries}]])\n")
set(CPACK_CURVEPLOTS_SHIPPED_BINARIES ${PROJECT_BINARY_DIR}/CPackShippedBinaries.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageDepends.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageFolders.cmake)
include(CPack)
