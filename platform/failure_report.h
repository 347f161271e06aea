// The one line a user reads when the program cannot go on: on stderr, named after the executable that
// runs (brevandil, brevandil-capture, ...). Our layer says there why a window or device could not be made,
// as the platform's own dialogs would; a tool that reports its own failures asks first whether that line
// has been written, so that one failure never reads as two.
#pragma once

#include <string>

namespace failure_report {

#if defined(_WIN32)
// The platform reports nothing on stderr itself: every line is the tool's own.
inline bool Told() { return false; }
#else
// Writes "<executable>: <what>" and a newline on stderr.
void Tell(const std::string& what);
// Whether Tell has written a line in this process.
bool Told();
#endif

}  // namespace failure_report
