# The page's content security policy lives in one text file beside the page; both the server
# (which serves the page to browsers) and the shell (which serves it to its web view) send exactly
# that text, so it is compiled into both from here.
file(READ "${CMAKE_SOURCE_DIR}/app/content-security-policy.txt" COFFERMASTER_CONTENT_SECURITY_POLICY)
string(STRIP "${COFFERMASTER_CONTENT_SECURITY_POLICY}" COFFERMASTER_CONTENT_SECURITY_POLICY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/app/content-security-policy.txt")
configure_file("${CMAKE_SOURCE_DIR}/cmake/page_policy.h.in"
  "${CMAKE_BINARY_DIR}/generated/coffermaster/page_policy.h" @ONLY)

add_library(coffermaster_page_policy INTERFACE)
target_include_directories(coffermaster_page_policy INTERFACE "${CMAKE_BINARY_DIR}/generated")
