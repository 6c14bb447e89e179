#pragma once

// How a page's renderer process ended: the engine's word for it and the process's exit code
// (for a crash or a kill, the number of the signal that ended it), and whether the program
// ended it itself because it did not answer.
struct RendererEnd
{
    enum class Status { Normal, Abnormal, Crashed, Killed };

    Status status = Status::Crashed;
    int exitCode = 0;
    bool unanswered = false;
};
