// FailureCause: after a batch project failed, which file was at fault and why, in the system's
// words: "project PATH: REASON", "source PATH: REASON" or "output folder PATH: REASON" (REASON from
// strerror). Empty when every file the project names can be read and the output folder written, so
// the error number's own text is all there is to say.
#pragma once

#include <QString>

QString FailureCause(const QString& project, const QString& outputFolder);
