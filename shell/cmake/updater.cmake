# Updater settings, fixed in the build; the shell never takes them from its environment or a
# file at run time. A build without a feed address answers every update check `unconfigured`.
set(COFFERMASTER_UPDATE_FEED_URL "" CACHE STRING
  "HTTPS address of the update feed (https://<update host>/updates/latest.json); empty: no updates")
set(COFFERMASTER_UPDATE_PUBLIC_KEY "" CACHE STRING
  "minisign public key that update packages are signed with (the key line, or the key file in Base64)")
set(COFFERMASTER_UPDATE_EXTRA_CA_FILE "" CACHE FILEPATH
  "Test builds only: a PEM certificate trusted for the feed and downloads besides the system's")

set(COFFERMASTER_UPDATER_EXTRA_CERTIFICATES "")
if(COFFERMASTER_UPDATE_EXTRA_CA_FILE)
  message(WARNING "This shell trusts ${COFFERMASTER_UPDATE_EXTRA_CA_FILE} for updates: a test build, never a release.")
  file(READ "${COFFERMASTER_UPDATE_EXTRA_CA_FILE}" COFFERMASTER_UPDATER_EXTRA_CERTIFICATES)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${COFFERMASTER_UPDATE_EXTRA_CA_FILE}")
endif()
set(COFFERMASTER_UPDATER_GENERATED "${CMAKE_BINARY_DIR}/generated/coffermaster/updater")
configure_file("${CMAKE_CURRENT_LIST_DIR}/updater_extra_certificates.h.in"
  "${COFFERMASTER_UPDATER_GENERATED}/updater_extra_certificates.h" @ONLY)
target_include_directories(coffermaster_shell_core PRIVATE "${COFFERMASTER_UPDATER_GENERATED}")

# Only the file that reads the settings sees them, so a build with another feed or key
# recompiles one file.
set_source_files_properties(src/lib/updater/update_settings.cpp PROPERTIES COMPILE_DEFINITIONS
  "COFFERMASTER_UPDATE_FEED_URL=\"${COFFERMASTER_UPDATE_FEED_URL}\";COFFERMASTER_UPDATE_PUBLIC_KEY=\"${COFFERMASTER_UPDATE_PUBLIC_KEY}\"")

# One installer per platform: the Windows Installer on Windows, signed .tar.gz archives elsewhere.
if(WIN32)
  set_source_files_properties(
    src/lib/updater/archive_installer.cpp src/lib/updater/archive_unpack.cpp src/lib/updater/file_replacement.cpp
    PROPERTIES HEADER_FILE_ONLY ON)
else()
  set_source_files_properties(src/lib/updater/windows_installer.cpp PROPERTIES HEADER_FILE_ONLY ON)
  pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
  target_link_libraries(coffermaster_shell_core PRIVATE PkgConfig::LIBARCHIVE)
endif()
