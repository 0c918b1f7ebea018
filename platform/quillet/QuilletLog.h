// The log file of Quillet: $XDG_STATE_HOME/vistrel/quillet.log ($XDG_STATE_HOME defaults to
// ~/.local/state). Every line is appended with its time stamp and flushed at once; a text that holds
// line breaks continues on indented lines. UI thread of Quillet only.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

class CQuilletLog
{
  public:
    static QString DefaultPath();
    // How one received line is written, time stamp included (no final line break).
    static QString Format(const QDateTime& when, const QString& text);

    explicit CQuilletLog(const QString& path = DefaultPath());
    bool IsOpen() const { return m_file.isOpen(); }
    const QString& Path() const { return m_path; }
    // Appends and flushes; false when the file cannot be written.
    bool Append(const QString& formatted);

  private:
    QString m_path;
    QFile m_file;
};
