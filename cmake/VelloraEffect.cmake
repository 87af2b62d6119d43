# vellora_effect(<variant> <windows-paths 0|1> <back-end macro>)
#
# Builds the effect's folders (effect/<folder>/*.cpp; the declaration resource's build-machine tools
# in effect/plugin/resource/ aside) once for one code-path variant:
#   vellora_effect_<variant>  static library of everything (unit tests link it)
#   vellora_<variant>         the loadable module, exporting only the three entry points
set(VELLORA_EFFECT_DIRS plugin params shape render optics frost records parallel memory variant)

# vellora_effect_library(<library> <windows-paths 0|1> <back-end macro>)
#
# The static library of the effect's folders for one code-path variant, without the host API it
# links (the macOS cross build links its own per processor).
function(vellora_effect_library lib windows_paths backend)
  set(sources)
  foreach(dir ${VELLORA_EFFECT_DIRS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/effect/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  # The exported C functions go into the module only, so both variants link into one test.
  list(FILTER sources EXCLUDE REGEX "/plugin/exports\\.cpp$")

  add_library(${lib} STATIC ${sources})
  target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${lib} PUBLIC VELLORA_WINDOWS_PATHS=${windows_paths} ${backend})
  target_compile_options(${lib} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  # Vector lanes for the loops over run-time widths (the blur's lanes, the kernel's batches). Lanes
  # compute exactly what scalar code does, and none of these flags lets the compiler change a value:
  #   -fvect-cost-model=dynamic  GCC's -O2 vectorises only loops whose trip count it knows;
  #   -fno-math-errno            sqrt need not set errno, so it can be a vector instruction;
  #   -fno-trapping-math         a select between two computed values (the kernel's clamps and
  #                              switches) may compute both; the code never divides by zero to do it.
  # No reassociation, no contraction, no finite-math or signed-zero assumptions (no -ffast-math).
  target_compile_options(${lib} PRIVATE
    $<$<CXX_COMPILER_ID:GNU>:-fvect-cost-model=dynamic -fno-math-errno -fno-trapping-math>)
endfunction()

function(vellora_effect variant windows_paths backend)
  set(lib vellora_effect_${variant})
  vellora_effect_library(${lib} ${windows_paths} ${backend})
  target_link_libraries(${lib} PUBLIC vellora_hostapi Threads::Threads)
  vellora_module(vellora_${variant} ${lib} ${PROJECT_SOURCE_DIR}/effect/plugin/exports.map)
endfunction()

# vellora_module(<target> <effect library> <version script> [extra sources...])
#
# A loadable module (modules/<target>.so) around one variant's effect library: the exported entry
# points, plus any extra sources, exporting exactly what the version script lists.
function(vellora_module module lib exports_map)
  add_library(${module} MODULE ${PROJECT_SOURCE_DIR}/effect/plugin/exports.cpp ${ARGN})
  target_compile_options(${module} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  target_link_libraries(${module} PRIVATE ${lib})
  if(WIN32)
    # A DLL that loads in a host with nothing beside it: the GCC, C++ and threading runtimes are
    # linked in, and the definition file makes the export table exactly the three entry points.
    target_sources(${module} PRIVATE ${PROJECT_SOURCE_DIR}/effect/plugin/exports.def)
    target_link_options(${module} PRIVATE -static -Wl,--no-undefined $<$<CONFIG:Release>:-s>)
    set_target_properties(${module} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  else()
    target_link_options(${module} PRIVATE -Wl,--version-script=${exports_map})
    # clang's sanitizers leave their runtime to the program that loads the module.
    if(NOT VELLORA_FUZZ)
      target_link_options(${module} PRIVATE -Wl,--no-undefined)
    endif()
    set_target_properties(${module} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/modules
      LINK_DEPENDS ${exports_map})
  endif()
endfunction()
