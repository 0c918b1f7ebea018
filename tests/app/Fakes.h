// Recording stand-ins for the controller, the priority interface and the error report's host.
#pragma once

#include "ErrorReport.h"
#include "ProcessPriority.h"
#include "ViewSeam.h"

#include <QList>
#include <QStringList>

#include <set>

// A controller that knows a given set of commands (all enabled) and records what it runs.
class FakeView : public IViewSeam
{
  public:
    std::set<int> known;
    QList<int> ran;
    QStringList opened;
    int openResult = 0;
    bool canOpen = true;
    int threads = 0;

    bool OnCommand(int id) override
    {
        if (!known.count(id))
            return false;
        ran << id;
        return true;
    }
    bool OnUpdateCommand(CCmdUI& ui) override
    {
        if (!known.count(ui.id))
            return false;
        ui.enabled = true;
        return true;
    }
    void SetThreads(int count) override { threads = count; }
    bool CanOpenSource() const override { return canOpen; }
    int OpenSource(const std::wstring& path) override
    {
        opened << QString::fromStdWString(path);
        return openResult;
    }
};

class FakePriority : public IProcessPriority
{
  public:
    PriorityClass current = PriorityClass::Normal;
    QList<PriorityClass> set;
    PriorityClass Get() const override { return current; }
    void Set(PriorityClass priority) override
    {
        set << priority;
        current = priority;
    }
};

class FakeReportHost : public IErrorReportHost
{
  public:
    int batchNo = 0;
    QString projectPath;
    int infoClosed = 0;
    QStringList lines;
    QStringList boxes; // caption + "|" + text

    int BatchNo() const override { return batchNo; }
    QString BatchProjectPath() const override { return projectPath; }
    void CloseInfoWindow() override { ++infoClosed; }
    void SendLog(const QString& line) override { lines << line; }
    void ShowErrorBox(const QString& caption, const QString& text) override
    {
        boxes << caption + u'|' + text;
    }
};
