# The macOS deliverable, Vellora.plugin. Its declaration resource is a classic resource file written
# by vellora_resource_file, a program of ours (plugin/resource/) that runs on the build machine.
add_executable(vellora_resource_file
  ${PROJECT_SOURCE_DIR}/plugin/resource/resource_file.cpp
  ${PROJECT_SOURCE_DIR}/plugin/resource/write_resource_file.cpp)
target_include_directories(vellora_resource_file PRIVATE ${PROJECT_SOURCE_DIR})
