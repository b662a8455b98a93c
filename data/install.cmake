# cmake --install: the programs, the compile console where varnel finds it
# (../libexec/varnel/ from the program's folder), the desktop entry, the icon and
# the AppStream file. cpack -G DEB makes a Debian package of the same files.
include(GNUInstallDirs)

if(TARGET varnel-cli)
  install(TARGETS varnel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET varnel-console)
  install(TARGETS varnel-console RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/varnel)
endif()

# The window and what the desktop shows of it (not built with VARNEL_BUILD_APP=OFF).
if(TARGET varnel)
  install(TARGETS varnel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(VARNEL_DATA ${CMAKE_CURRENT_LIST_DIR})
  install(FILES ${VARNEL_DATA}/varnel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${VARNEL_DATA}/io.github.varnel.varnel.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  set(VARNEL_HICOLOR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${VARNEL_DATA}/icons/varnel.svg DESTINATION ${VARNEL_HICOLOR}/scalable/apps)
  foreach(size 48x48 256x256)
    install(FILES ${VARNEL_DATA}/icons/${size}/varnel.png
            DESTINATION ${VARNEL_HICOLOR}/${size}/apps)
  endforeach()
endif()

# The Debian package: installed under /usr, its dependencies worked out from the
# programs' libraries by dpkg-shlibdeps (Debian's Qt 6 packages), plus the Qt
# platform plugins, without which no window opens. (A build without the window
# packages varnel-cli alone, which needs neither.)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnel)
set(CPACK_PACKAGE_VENDOR VARNEL)
set(CPACK_PACKAGE_CONTACT "VARNEL developers <varnel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front-end for the Half-Life level compile tools")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "VARNEL sets the options of the four Half-Life map compile stages (CSG, BSP, VIS, RAD), "
  "writes the batch file and runs it in its compile console. It also starts the game on "
  "the level, keeps numbered versions of the level's map files and stores option presets.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET varnel)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
include(CPack)
