# What `cmake --install` puts where, and the Debian package made from it (cpack -G DEB).
#
# - The two programs go to bin/, the three libraries (with their SONAME) and Vellumkit's toolkit
#   library, which it opens at run time, to the library folder,
#   their public headers to include/, and a CMake package for each library beside it, so that
#   find_package(Calcwright) gives Calcwright::calcwright (likewise Vellumkit, Scrivory).
# - The programs find the libraries through an RPATH relative to themselves, so a copy installed
#   under any prefix runs without LD_LIBRARY_PATH. A package for the system's own /usr, whose
#   library folder the loader searches anyway, is built with CMAKE_SKIP_INSTALL_RPATH=ON.
include(CMakePackageConfigHelpers)

file(RELATIVE_PATH quorvane_bin_to_lib "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")

# quorvane_install_library(<target> <Package> <include folder>)
function(quorvane_install_library target package headers)
  if(NOT TARGET ${target})
    return()
  endif()
  install(TARGETS ${target} EXPORT ${package}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(DIRECTORY "${headers}" DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
  set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${package})
  install(EXPORT ${package}Targets NAMESPACE ${package}:: DESTINATION ${config_dir} COMPONENT Development)
  set(PACKAGE_NAME ${package})
  set(TARGET_NAME ${target})
  configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/PackageConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/cmake/${package}Config.cmake" INSTALL_DESTINATION ${config_dir})
  # The package's version is the library's, whose major number is its SOVERSION.
  get_target_property(library_version ${target} VERSION)
  write_basic_package_version_file("${PROJECT_BINARY_DIR}/cmake/${package}ConfigVersion.cmake"
    VERSION ${library_version} COMPATIBILITY SameMajorVersion)
  install(FILES "${PROJECT_BINARY_DIR}/cmake/${package}Config.cmake"
                "${PROJECT_BINARY_DIR}/cmake/${package}ConfigVersion.cmake"
          DESTINATION ${config_dir} COMPONENT Development)
endfunction()

quorvane_install_library(calcwright Calcwright "${PROJECT_SOURCE_DIR}/formula_parser/include/calcwright")
quorvane_install_library(vellumkit Vellumkit "${PROJECT_SOURCE_DIR}/drawing/include/vellumkit")
# Vellumkit opens its toolkit library from its own folder.
if(TARGET vellumkit_toolkit)
  install(TARGETS vellumkit_toolkit LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
quorvane_install_library(scrivory Scrivory "${PROJECT_SOURCE_DIR}/storage/include/scrivory")

foreach(program IN ITEMS quorvane quorvane-render)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${quorvane_bin_to_lib}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# --- the Debian package ---
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvane)
set(quorvane_changelog "${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz")
add_custom_command(OUTPUT "${quorvane_changelog}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/packaging"
  COMMAND gzip -9n -c "${PROJECT_SOURCE_DIR}/packaging/changelog" > "${quorvane_changelog}"
  DEPENDS "${PROJECT_SOURCE_DIR}/packaging/changelog" VERBATIM)
add_custom_target(quorvane_changelog ALL DEPENDS "${quorvane_changelog}")
install(FILES "${quorvane_changelog}" DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvane)

set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT "The Quorvane developers <developers@quorvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plotter of functions z = f(x, y) as 3D wireframe surfaces")
# Lines of the extended description, at most 79 characters; "." is an empty line.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Quorvane plots functions of two variables as wireframe surfaces that you move,"
  "turn and zoom with the keys and the mouse. Formulas are typed in infix or"
  "postfix notation and kept in collection files; plots are exported as"
  "pictures and printed."
  "."
  "The package holds the desktop program, the headless renderer quorvane-render"
  "for scripts, and the program's three libraries with their headers:"
  "Calcwright (formula parser), Vellumkit (drawing and 3D space) and Scrivory"
  "(files, streams and a key tree with XML).")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvane.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: Qt's platform plugins open the window,
# and the font whose widths the windows were laid out for. The scale's face (FreeType, DejaVu
# Sans, fontconfig where the face is elsewhere) and cairo for PDF are opened only when a picture
# needs them; without them the labels fall back to the pixel font and a PDF is refused.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core, libfreetype6, libfontconfig1, libcairo2")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The loader's cache is refreshed by dpkg's trigger once the libraries are unpacked.
file(WRITE "${PROJECT_BINARY_DIR}/packaging/triggers" "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_BINARY_DIR}/packaging/triggers")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# --- a test of the installed tree ---
if(QUORVANE_BUILD_TESTS AND TARGET quorvane AND TARGET quorvane-render)
  # The program built against the installed libraries gets the build's flags; in the fuzz build
  # the libraries are instrumented, so it also needs the sanitizers' run time.
  set(quorvane_consumer_flags "${CMAKE_CXX_FLAGS}")
  if(QUORVANE_FUZZ)
    string(APPEND quorvane_consumer_flags " -fsanitize=address,undefined")
  endif()
  add_test(NAME Install.StagedTreeIsCompleteAndWorks
    COMMAND bash "${PROJECT_SOURCE_DIR}/tests/install/check_install.sh" "${PROJECT_BINARY_DIR}"
            "${PROJECT_BINARY_DIR}/install-check" "${CMAKE_CXX_COMPILER}" "${quorvane_consumer_flags}")
endif()
