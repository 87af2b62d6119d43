/*
 * Fetches the About message through the host and prints it; an error returns before anything is
 * written.
 */
#include "renderer/cli/about_report.h"

#include <cstring>
#include <string>

namespace vellora_render {

PF_Err printAbout(headless::Host &host, std::ostream &out) {
    PF_OutData answer{};
    if (PF_Err err = host.about(answer)) return err;
    // A message that fills the whole array need not end in a zero.
    std::string text(answer.return_msg, strnlen(answer.return_msg, sizeof answer.return_msg));
    for (char &c : text)
        if (c == '\r') c = '\n';
    out << text << '\n';
    return PF_Err_NONE;
}

}  // namespace vellora_render
