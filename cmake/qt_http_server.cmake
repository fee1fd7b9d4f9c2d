# Qt's HTTP server module for the local cloud-account peer (tests and bench
# tools only; the program's libraries never link it). Debian's
# qt6-httpserver-dev names the WebSockets package as a dependency of its
# CMake file without installing it; without qt6-websockets-dev the library
# and its headers are taken directly (the peer uses no WebSockets).
if(NOT TARGET ruzidov_qt_http_server)
  find_package(Qt6 6.4 QUIET COMPONENTS HttpServer)
  add_library(ruzidov_qt_http_server INTERFACE)
  if(TARGET Qt6::HttpServer)
    target_link_libraries(ruzidov_qt_http_server INTERFACE Qt6::HttpServer)
  else()
    find_library(RUZIDOV_QT_HTTP_SERVER_LIBRARY Qt6HttpServer REQUIRED)
    find_path(RUZIDOV_QT_HTTP_SERVER_INCLUDE QtHttpServer/qhttpserver.h
              PATHS ${Qt6Core_INCLUDE_DIRS} /usr/include/x86_64-linux-gnu/qt6 REQUIRED)
    target_include_directories(ruzidov_qt_http_server INTERFACE ${RUZIDOV_QT_HTTP_SERVER_INCLUDE}
                               ${RUZIDOV_QT_HTTP_SERVER_INCLUDE}/QtHttpServer)
    target_link_libraries(ruzidov_qt_http_server INTERFACE ${RUZIDOV_QT_HTTP_SERVER_LIBRARY} Qt6::Network)
  endif()
endif()
