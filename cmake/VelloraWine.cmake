# Programs of a Windows cross build run under Wine: CTest starts every test program through
# <build>/wine-run, which keeps a Wine prefix inside the build folder. Without Wine the programs
# are still built, and the tests that need it are left out.
find_program(VELLORA_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine)
find_program(VELLORA_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine /usr/lib64/wine)
if(VELLORA_WINE AND VELLORA_WINESERVER)
  set(VELLORA_WINEPREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine_run.sh.in ${PROJECT_BINARY_DIR}/wine-run @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run)
  set(VELLORA_RUN_WINDOWS_PROGRAMS ON)
else()
  message(STATUS "Wine not found: the Windows programs are built, their tests are not run")
  set(VELLORA_RUN_WINDOWS_PROGRAMS OFF)
endif()
