#include "InterruptSignals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{

volatile std::sig_atomic_t g_signal = 0;
int g_pipe[2] = {-1, -1};

void OnSignal(int signal)
{
    g_signal = signal;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

void InstallInterruptHandlers()
{
    if (g_pipe[0] >= 0)
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

int InterruptSignal()
{
    return g_signal;
}

int InterruptWakeFd()
{
    return g_pipe[0];
}

int InterruptExitStatus(int signal)
{
    return 128 + signal;
}

const char* InterruptSignalName(int signal)
{
    return signal == SIGTERM ? "SIGTERM" : "SIGINT";
}
