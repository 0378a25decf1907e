# The installed layout and the Debian package (`make package`: cpack on the Release tree).
#
#   /usr/lib/katalix/          the program folder: katalix1, katalix1NN and the files beside them
#   /usr/bin/katalix           a link to the launcher, which resolves its own folder through it
#   /usr/bin/katalix-tool, /usr/bin/katalix-server
#   /usr/share/...             desktop entry, icons, AppStream data, MIME type, manual pages
#   /lib/systemd/system/katalix-server.service, /etc/default/katalix-server

set(KATALIX_PREFIX /usr)
set(KATALIX_INSTALLED_PROGRAM_DIR lib/katalix)
math(EXPR _katalix_number "${PROJECT_VERSION_MAJOR} * 100 + ${PROJECT_VERSION_MINOR}")
set(KATALIX_MAIN_PROGRAM katalix${_katalix_number})
set(KATALIX_INSTALLED_MAIN_PROGRAM ${KATALIX_PREFIX}/${KATALIX_INSTALLED_PROGRAM_DIR}/${KATALIX_MAIN_PROGRAM})
set(KATALIX_APP_ID cz.velmora.Katalix)
set(_pkg ${CMAKE_SOURCE_DIR}/packaging)
set(_out ${CMAKE_BINARY_DIR}/packaging)

# Files that live beside the program, relative to the program folder (a file in a sub-folder
# keeps it, e.g. "Sounds/info.wav"). Each must be built into the program folder by the tree.
set(KATALIX_PROGRAM_FILES
  znaky.dat
  Sounds/info.wav
)

# ---- the programs and the program folder ----
foreach(_program katalix1 ${KATALIX_MAIN_PROGRAM})
  if(TARGET ${_program})
    install(TARGETS ${_program} RUNTIME DESTINATION ${KATALIX_INSTALLED_PROGRAM_DIR})
  endif()
endforeach()
foreach(_program katalix-tool katalix-server)
  if(TARGET ${_program})
    install(TARGETS ${_program} RUNTIME DESTINATION bin)
  endif()
endforeach()
foreach(_file ${KATALIX_PROGRAM_FILES})
  get_filename_component(_sub ${_file} DIRECTORY)
  install(FILES ${KATALIX_PROGRAM_DIR}/${_file} DESTINATION ${KATALIX_INSTALLED_PROGRAM_DIR}/${_sub})
endforeach()
file(MAKE_DIRECTORY ${_out})
file(CREATE_LINK ../${KATALIX_INSTALLED_PROGRAM_DIR}/katalix1 ${_out}/katalix SYMBOLIC)
install(FILES ${_out}/katalix DESTINATION bin)

# ---- the desktop ----
configure_file(${_pkg}/${KATALIX_APP_ID}.desktop.in ${_out}/${KATALIX_APP_ID}.desktop @ONLY)
configure_file(${_pkg}/${KATALIX_APP_ID}.metainfo.xml.in ${_out}/${KATALIX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_out}/${KATALIX_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${_out}/${KATALIX_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${_pkg}/${KATALIX_APP_ID}.mime.xml DESTINATION share/mime/packages RENAME ${KATALIX_APP_ID}.xml)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_icons ${_out}/icons/hicolor/256x256/apps/${KATALIX_APP_ID}.png)
add_custom_command(
  OUTPUT ${_icons}
  COMMAND ${Python3_EXECUTABLE} ${_pkg}/make-icons ${KATALIX_APP_ID} ${_out}/icons
  DEPENDS ${_pkg}/make-icons ${CMAKE_SOURCE_DIR}/scripts/make-launcher-icon
  COMMENT "Drawing the desktop icons")
install(DIRECTORY ${_out}/icons/hicolor DESTINATION share/icons)

# ---- manual pages and the package's documents (compressed as Debian wants them) ----
set(_gz)
foreach(_pair "katalix.1;share/man/man1" "katalix-tool.1;share/man/man1" "katalix-server.8;share/man/man8"
        "changelog;share/doc/katalix")
  list(GET _pair 0 _name)
  list(GET _pair 1 _dest)
  add_custom_command(
    OUTPUT ${_out}/${_name}.gz
    COMMAND sh -c "gzip -9n -c '${_pkg}/${_name}' > '${_out}/${_name}.gz'"
    DEPENDS ${_pkg}/${_name}
    VERBATIM)
  list(APPEND _gz ${_out}/${_name}.gz)
  install(FILES ${_out}/${_name}.gz DESTINATION ${_dest})
endforeach()
install(FILES ${_pkg}/copyright DESTINATION share/doc/katalix)
add_custom_target(katalix_packaging ALL DEPENDS ${_icons} ${_gz})

# ---- the server as a service (not enabled: the administrator enables it) ----
install(FILES ${_pkg}/katalix-server.service DESTINATION /lib/systemd/system)
install(FILES ${_pkg}/katalix-server.default DESTINATION /etc/default RENAME katalix-server)
file(WRITE ${_out}/conffiles "/etc/default/katalix-server\n")

# ---- the package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME katalix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "Velmora <katalix@velmora.cz>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of films, music and books with loans")
set(CPACK_PACKAGE_DESCRIPTION [[
Katalix keeps a catalogue of your films, music and books, lends items to
people from its own address book, stores cover pictures, and optionally
fills and shares records through the maker's web server. The program
speaks Czech.
.
The package also holds katalix-tool, which inspects, checks, exports and
converts the program's data files, and katalix-server, the maker's web
server, with a systemd service that is not enabled by default.]])
set(CPACK_PACKAGING_INSTALL_PREFIX ${KATALIX_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.velmora.cz/")
# dpkg-shlibdeps adds the libraries; the fonts that stand in for Arial are no library.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The maintainer scripts handle the service as Debian's helpers do (see the scripts).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_out}/conffiles ${_pkg}/postinst ${_pkg}/prerm ${_pkg}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

# `make test` checks the package that `make package` left in the checkout, without installing it.
if(KATALIX_TESTS)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE _arch OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(KATALIX_DEB ${CMAKE_SOURCE_DIR}/${CPACK_PACKAGE_NAME}_${CPACK_PACKAGE_VERSION}_${_arch}.deb)
  add_test(NAME package_check
    COMMAND ${CMAKE_SOURCE_DIR}/tests/package/check-package ${KATALIX_DEB} ${KATALIX_PROGRAM_FILES})
  set_tests_properties(package_check PROPERTIES TIMEOUT 600)
endif()
