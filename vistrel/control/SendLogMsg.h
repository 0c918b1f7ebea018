// CSendLogMsg: hands one text line to the log program (Quillet).
//
// Send connects to the program's socket (see QuilletProtocol.h); when nobody listens it starts the
// program from the running program's folder (the name in lower case, no shell, detached from the
// caller's session and standard streams) and waits up to 10 s
// for it to listen, then sends the line and waits for its acknowledgement within the same 10 s. A
// program that is missing, does not start or does not answer is ignored: Send always returns 1 and
// never holds the caller for more than about 10 s. It keeps no state between calls. Any thread may
// call (each call uses its own socket).
#pragma once

#include <QString>

class CSendLogMsg
{
  public:
    static constexpr int kWaitMs = 10000;

    virtual ~CSendLogMsg() = default;
    virtual int Send(const QString& text, const QString& programName);
};
