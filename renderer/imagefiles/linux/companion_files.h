// Where the renderer finds the files it loads at run time (the effect modules and the image library
// module): beside its own program file, wherever that was copied or installed to, never at a path
// fixed when it was built.
//
// Two layouts are known, both relative to the program's folder:
//   installed   PREFIX/bin/vellora-render with PREFIX/lib/vellora/<module>
//   build tree  BUILD/renderer/vellora-render with the effect modules in BUILD/modules/ and the image
//               library module beside the program
// The installed layout wins when its folder holds the file.
#pragma once

#include <string>

namespace vellora_render {

// The folder of the running program's file, symbolic links resolved ("" when the system will not say).
std::string programFolder();

// The path of a companion file: the installed layout's when that file exists, else the build tree's
// (buildFolder relative to the program's folder: "." or "../modules"), even when that one does not
// exist, so that the message of a failed load names where it was looked for.
std::string companionFile(const std::string &name, const std::string &buildFolder);

}  // namespace vellora_render
