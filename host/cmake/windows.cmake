# The Windows program and its tests, cross-built with mingw-w64 (toolchain file cmake/mingw-w64.cmake).
# scripts/windows-deps.sh makes what this needs: libsodium, GoogleTest and the nlohmann headers in
# KESTROVA_WINDOWS_PREFIX, and the WebView2 SDK in KESTROVA_WEBVIEW2_DIR.
set(KESTROVA_WINDOWS_PREFIX "${CMAKE_CURRENT_SOURCE_DIR}/../build/windows-deps/prefix" CACHE PATH
  "Cross-built libraries for the Windows program")
set(KESTROVA_WEBVIEW2_DIR "${CMAKE_CURRENT_SOURCE_DIR}/../build/windows-deps/webview2" CACHE PATH
  "build/native folder of the WebView2 SDK package")
foreach(required IN ITEMS "${KESTROVA_WINDOWS_PREFIX}/lib/libsodium.a"
    "${KESTROVA_WINDOWS_PREFIX}/lib/libgtest.a" "${KESTROVA_WEBVIEW2_DIR}/include/WebView2.h")
  if(NOT EXISTS "${required}")
    message(FATAL_ERROR "${required} is missing: run scripts/windows-deps.sh (make windows does)")
  endif()
endforeach()

# GCC 12's -Wrestrict misreads libstdc++'s string concatenation at -O2 (GCC bug 105329).
add_compile_options(-Wno-restrict)

# Everything static, so the program needs no runtime DLL but WebView2Loader.dll.
add_link_options(-static -static-libgcc -static-libstdc++)
# _POSIX_THREAD_SAFE_FUNCTIONS: mingw-w64 then offers localtime_r, which the clock uses.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00
  _POSIX_THREAD_SAFE_FUNCTIONS
  SODIUM_STATIC)

add_library(kestrova_sodium STATIC IMPORTED)
set_target_properties(kestrova_sodium PROPERTIES
  IMPORTED_LOCATION "${KESTROVA_WINDOWS_PREFIX}/lib/libsodium.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KESTROVA_WINDOWS_PREFIX}/include")
add_library(kestrova_gtest INTERFACE)
target_include_directories(kestrova_gtest INTERFACE "${KESTROVA_WINDOWS_PREFIX}/include")
target_link_libraries(kestrova_gtest INTERFACE "${KESTROVA_WINDOWS_PREFIX}/lib/libgmock.a"
  "${KESTROVA_WINDOWS_PREFIX}/lib/libgtest_main.a" "${KESTROVA_WINDOWS_PREFIX}/lib/libgtest.a")

set(WIN32_DIR src/platform/win32)
file(GLOB KESTROVA_CORE_SOURCES CONFIGURE_DEPENDS
  src/commands/*.cpp src/storage/*.cpp src/util/*.cpp src/config/*.cpp)
list(REMOVE_ITEM KESTROVA_CORE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/storage/file_system.cpp)
add_library(kestrova_core STATIC ${KESTROVA_CORE_SOURCES} ${WIN32_DIR}/win32_file_system.cpp
  ${WIN32_DIR}/wide.cpp)
target_include_directories(kestrova_core PUBLIC src)
target_include_directories(kestrova_core SYSTEM PUBLIC "${KESTROVA_WINDOWS_PREFIX}/include")

# The POSIX files of the update service have Win32 counterparts in platform/win32.
file(GLOB KESTROVA_UPDATE_SOURCES CONFIGURE_DEPENDS src/update/*.cpp)
foreach(posix_only IN ITEMS absolute_url curl_http_client private_dir staged_file
    self_replace_installer)
  list(REMOVE_ITEM KESTROVA_UPDATE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/update/${posix_only}.cpp)
endforeach()
add_library(kestrova_update STATIC ${KESTROVA_UPDATE_SOURCES} ${WIN32_DIR}/absolute_url.cpp
  ${WIN32_DIR}/winhttp_client.cpp
  ${WIN32_DIR}/private_dir.cpp ${WIN32_DIR}/staged_file.cpp ${WIN32_DIR}/msi_installer.cpp)
target_link_libraries(kestrova_update PUBLIC kestrova_core kestrova_sodium winhttp crypt32)

set(KESTROVA_DIST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/../dist CACHE PATH
  "Built interface files packed into the program (a release builds its own)")
set(KESTROVA_ICON_DIR ${CMAKE_CURRENT_SOURCE_DIR}/../icons)
file(GLOB_RECURSE KESTROVA_PACKED_INPUTS CONFIGURE_DEPENDS ${KESTROVA_DIST_DIR}/* ${KESTROVA_ICON_DIR}/*.png)
set(KESTROVA_PACKED_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/packed_files.cpp)
add_custom_command(OUTPUT ${KESTROVA_PACKED_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DDIST_DIR=${KESTROVA_DIST_DIR} -DICON_DIR=${KESTROVA_ICON_DIR}
    -DOUTPUT=${KESTROVA_PACKED_SOURCE} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/pack_files.cmake
  DEPENDS ${KESTROVA_PACKED_INPUTS} cmake/pack_files.cmake
  COMMENT "Packing the built interface and the icons")

file(GLOB KESTROVA_APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp ${WIN32_DIR}/*.cpp)
list(FILTER KESTROVA_APP_SOURCES EXCLUDE REGEX
  "/app/application\\.cpp$|/(win32_file_system|wide|absolute_url|winhttp_client|private_dir|staged_file|msi_installer)\\.cpp$")
add_library(kestrova_app STATIC ${KESTROVA_APP_SOURCES} ${KESTROVA_PACKED_SOURCE})
# The SDK's header names "EventToken.h"; mingw-w64 spells it in lower case.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/webview2-compat/EventToken.h "#include <eventtoken.h>\n")
target_include_directories(kestrova_app SYSTEM PUBLIC "${KESTROVA_WEBVIEW2_DIR}/include"
  ${CMAKE_CURRENT_BINARY_DIR}/webview2-compat)
target_link_libraries(kestrova_app PUBLIC kestrova_core kestrova_update ole32 oleaut32 shell32
  shlwapi user32 gdi32 advapi32 uuid)

# The icon and the manifest (per-monitor DPI awareness, version 6 common controls).
set(KESTROVA_ICON_FILE ${KESTROVA_ICON_DIR}/icon.ico)
set(KESTROVA_MANIFEST_FILE ${CMAKE_CURRENT_SOURCE_DIR}/${WIN32_DIR}/kestrova.manifest)
string(REPLACE "." "," KESTROVA_VERSION_COMMAS "${KESTROVA_VERSION}.0")
configure_file(${WIN32_DIR}/kestrova.rc.in ${CMAKE_CURRENT_BINARY_DIR}/generated/kestrova.rc @ONLY)

add_executable(kestrova WIN32 src/main.cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/kestrova.rc)
target_link_libraries(kestrova PRIVATE kestrova_app)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/generated/kestrova.rc PROPERTIES
  OBJECT_DEPENDS "${KESTROVA_ICON_FILE};${KESTROVA_MANIFEST_FILE}")
add_custom_command(TARGET kestrova POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${KESTROVA_WEBVIEW2_DIR}/x64/WebView2Loader.dll"
    "$<TARGET_FILE_DIR:kestrova>/WebView2Loader.dll")

# The host's tests that do not need a POSIX system, and the Windows backend's own, run under Wine.
set(KESTROVA_WINDOWS_TESTS
  tests/router_test.cpp tests/data_store_test.cpp tests/host_commands_test.cpp
  tests/base64_test.cpp tests/text_test.cpp tests/web_address_test.cpp tests/config_test.cpp
  tests/update/manifest_test.cpp tests/update/minisign_test.cpp tests/update/version_test.cpp
  tests/update/address_test.cpp tests/update/update_service_test.cpp
  tests/update/update_commands_test.cpp
  tests/app/bridge_test.cpp tests/app/data_url_test.cpp tests/app/packed_files_test.cpp)
file(GLOB KESTROVA_WIN32_TESTS CONFIGURE_DEPENDS tests/win32/*_test.cpp)
add_executable(host_tests_windows ${KESTROVA_WINDOWS_TESTS} ${KESTROVA_WIN32_TESTS})
target_include_directories(host_tests_windows PRIVATE tests)
target_link_libraries(host_tests_windows PRIVATE kestrova_app kestrova_gtest)
# Stands in for msiexec in the installer test; it must lie beside the test program.
add_executable(record_arguments tests/win32/record_arguments.cpp)
add_dependencies(host_tests_windows record_arguments)
# Drives the update service once for the installer's end-to-end test (e2e/packaging).
add_executable(update_once tests/win32/update_once.cpp)
target_link_libraries(update_once PRIVATE kestrova_app)
