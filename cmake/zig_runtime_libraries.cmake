# Copies the C++ runtime Zig builds for one macOS target (libc++, libc++abi and Zig's compiler-rt
# builtins) into a folder, so that ld64.lld can link a slice with them:
#
#   cmake -DZIG_CXX=<vellora-c++> -DZIG_TARGET=<aarch64-macos.11.0> -DOUT=<folder> -P zig_runtime_libraries.cmake
#
# Zig builds these archives (in its cache) when it links C++ code for a target, and names them on the
# link line it prints with ZIG_VERBOSE_LINK; a small library linked by Zig is how they are asked for.
# -O2 asks for the optimised runtime (without it Zig builds a debug libc++, with its assertions).
file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/runtime_probe.cpp "#include <string>\nstd::string velloraRuntimeProbe() { return std::string(40, 'x'); }\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ZIG_VERBOSE_LINK=1
          ${ZIG_CXX} -target ${ZIG_TARGET} -O2 -shared ${OUT}/runtime_probe.cpp -o ${OUT}/runtime_probe.dylib
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zig could not link for ${ZIG_TARGET}:\n${out}${err}")
endif()
string(REGEX MATCH "zig ld [^\n]*" link_line "${out}${err}")
separate_arguments(link_words UNIX_COMMAND "${link_line}")
foreach(archive libc++.a libc++abi.a libcompiler_rt.a)
  set(found)
  foreach(word ${link_words})
    get_filename_component(name ${word} NAME)
    if(name STREQUAL archive)
      set(found ${word})
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "zig's link line names no ${archive}: ${link_line}")
  endif()
  configure_file(${found} ${OUT}/${archive} COPYONLY)
endforeach()
file(REMOVE ${OUT}/runtime_probe.dylib)
