// The window of Quillet: the lines received so far, newest at the bottom, and the log file's path.
// UI thread only.
#pragma once

#include <QMainWindow>

class QPlainTextEdit;

class CQuilletWindow : public QMainWindow
{
    Q_OBJECT
  public:
    explicit CQuilletWindow(const QString& logPath, QWidget* parent = nullptr);

  public slots:
    void AddLine(const QString& formatted);

  private:
    QPlainTextEdit* m_text;
};
