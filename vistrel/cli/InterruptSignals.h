// SIGINT and SIGTERM during a batch: the handler only records the signal and writes one byte to a
// pipe (both async-signal-safe); the batch polls InterruptSignal() between pictures and between
// projects, and an event loop may watch InterruptWakeFd() to wake up at once.
#pragma once

// Installs the handlers (once; later calls do nothing).
void InstallInterruptHandlers();
// The signal received (SIGINT or SIGTERM), 0 while none.
int InterruptSignal();
// The read end of the wake-up pipe; -1 before InstallInterruptHandlers.
int InterruptWakeFd();
// The exit status of a run ended by the signal: 128 + its number (130, 143).
int InterruptExitStatus(int signal);
// "SIGINT" or "SIGTERM".
const char* InterruptSignalName(int signal);
