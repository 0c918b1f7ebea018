// The listening side of Quillet: takes lines from any number of senders at once (see
// QuilletProtocol.h), appends each to the log and acknowledges it, then tells the window.
// One instance per user: Start fails when another Quillet holds the instance lock. UI thread only.
#pragma once

#include "QuilletLog.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

class CQuilletServer : public QObject
{
    Q_OBJECT
  public:
    explicit CQuilletServer(CQuilletLog& log, QObject* parent = nullptr);
    ~CQuilletServer() override;

    // Takes the instance lock and listens; false when another instance runs or listening fails.
    bool Start(const QString& name);

  signals:
    // A line arrived and is in the log; formatted is what the log holds for it.
    void lineReceived(const QString& formatted);

  private:
    void OnConnection();

    CQuilletLog& m_log;
    QLocalServer m_server;
    std::unique_ptr<QLockFile> m_lock;
};
