#include "BatDlg.h"

#include "AppProfile.h"
#include "BatchJournal.h"
#include "BatchTarget.h"
#include "DialogText.h"
#include "DragListBoxEx.h"
#include "EndCommand.h"
#include "Lang.h"
#include "PowerActions.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace
{

constexpr const char* kProfileSection = "data";
constexpr const char* kShutDownKey = "ShutDown";
constexpr const char* kOnDoneKey = "OnDoneCommand";
constexpr const char* kOnListDoneKey = "OnListDoneCommand";
// Marks the list item of the project that runs.
constexpr int kRunningRole = Qt::UserRole + 1;

struct EndChoiceItem {
    int jpId;
    int code;
};
constexpr EndChoiceItem kEndChoices[] = {
    {43417, CBatDlg::kCodeNothing},   {43419, CBatDlg::kCodeShutdown}, {43421, CBatDlg::kCodeSuspend},
    {43423, CBatDlg::kCodeHibernate}, {43425, CBatDlg::kCodeNothing},
};
constexpr int kChoiceCount = static_cast<int>(sizeof kEndChoices / sizeof kEndChoices[0]);

QPushButton* Button(QWidget* parent, int id)
{
    auto* button = new QPushButton(parent);
    button->setProperty("ctrlId", id);
    button->setAutoDefault(false);
    return button;
}

// A batch the dialog can continue: one of its own, unfinished, its remaining projects the last ones
// recorded and consecutively numbered.
bool Continuable(const BatchJournal& journal)
{
    const QList<int> places = journal.Remaining();
    if (!journal.dialog || journal.finished || places.isEmpty() ||
        places.last() != journal.projects.size() - 1)
        return false;
    for (int i = 1; i < places.size(); ++i)
        if (places[i] != places[i - 1] + 1 ||
            journal.projects[places[i]].number != journal.projects[places[i - 1]].number + 1)
            return false;
    return true;
}

} // namespace

CBatDlg::CBatDlg(QWidget* owner, IBatchTarget& target, IPowerActions& power, IPathChooser& chooser)
    : CBaseDialog(kTemplateId, owner), m_target(target), m_power(power), m_chooser(chooser),
      m_list(new CDragListBoxEx(this)), m_label(new QLabel(this)), m_endChoice(new QComboBox(this)),
      m_endLabel(new QLabel(this)), m_onDoneLabel(new QLabel(this)), m_onDone(new QLineEdit(this)),
      m_onListDoneLabel(new QLabel(this)), m_onListDone(new QLineEdit(this)), m_add(Button(this, kAdd)),
      m_delete(Button(this, kDelete)), m_taskTray(Button(this, kTaskTray)), m_start(Button(this, kStart)),
      m_stopButton(Button(this, kStop))
{
    m_list->setProperty("ctrlId", kList);
    m_label->setProperty("ctrlId", kLabel);
    m_endChoice->setProperty("ctrlId", kEndChoice);
    m_endLabel->setProperty("ctrlId", kEndLabel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_list, 1);
    auto* edit = new QHBoxLayout;
    edit->addWidget(m_add);
    edit->addWidget(m_delete);
    edit->addStretch();
    edit->addWidget(m_taskTray);
    layout->addLayout(edit);
    auto* run = new QHBoxLayout;
    run->addWidget(m_start);
    run->addWidget(m_stopButton);
    run->addStretch();
    run->addWidget(m_endLabel);
    run->addWidget(m_endChoice);
    layout->addLayout(run);
    auto* commands = new QFormLayout;
    commands->addRow(m_onDoneLabel, m_onDone);
    commands->addRow(m_onListDoneLabel, m_onListDone);
    layout->addLayout(commands);
    resize(520, 420);

    connect(m_add, &QPushButton::clicked, this, &CBatDlg::OnFileAdd);
    connect(m_delete, &QPushButton::clicked, this, &CBatDlg::OnFileDelete);
    connect(m_taskTray, &QPushButton::clicked, this, &CBatDlg::OnTaskTray);
    connect(m_start, &QPushButton::clicked, this, &CBatDlg::OnBatStart);
    connect(m_stopButton, &QPushButton::clicked, this, &CBatDlg::OnBatStop);
    connect(this, &CBaseDialog::trayNotify, this, [this](int message, int reason) {
        if (message == kTrayNotify)
            OnTrayNotify(reason);
    });
    m_trayTimer.setInterval(kTrayPeriodMs);
    connect(&m_trayTimer, &QTimer::timeout, this, &CBatDlg::OnTrayTimer);
}

CBatDlg::~CBatDlg() = default;

int CBatDlg::CodeOfIndex(int index)
{
    return index >= 0 && index < kChoiceCount ? kEndChoices[index].code : kCodeNothing;
}

BOOL CBatDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    setWindowTitle(LoadLangString(43415, 43416));
    m_label->setText(LabelText(LoadLangString(43401, 43402)));
    m_add->setText(LoadLangString(43403, 43404));
    m_delete->setText(LoadLangString(43405, 43406));
    m_taskTray->setText(LoadLangString(43407, 43408));
    m_start->setText(LoadLangString(43409, 43410));
    m_stopButton->setText(LoadLangString(43411, 43412));
    m_endLabel->setText(LabelText(LoadLangString(43413, 43414)));
    m_onDoneLabel->setText(LangText("各プロジェクト終了後に実行するコマンド", "Command after each project"));
    m_onListDoneLabel->setText(LangText("バッチ処理終了時に実行するコマンド", "Command when the list ends"));
    m_onDone->setText(QString::fromStdString(GetProfileString(kProfileSection, kOnDoneKey, "")));
    m_onListDone->setText(QString::fromStdString(GetProfileString(kProfileSection, kOnListDoneKey, "")));
    m_stopButton->setEnabled(false);

    m_endChoice->clear();
    for (const EndChoiceItem& choice : kEndChoices)
        m_endChoice->addItem(LoadLangString(choice.jpId, choice.jpId + 1), choice.code);
    // A stored index that names no choice would leave nothing selected; it falls back to "Nothing".
    int stored = GetProfileInt(kProfileSection, kShutDownKey, 0);
    if (stored < 0 || stored >= kChoiceCount)
        stored = 0;
    m_endChoice->setCurrentIndex(stored);
    return TRUE;
}

int CBatDlg::DoModal()
{
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    QMetaObject::invokeMethod(this, &CBatDlg::OfferUnfinishedBatch, Qt::QueuedConnection);
    loop.exec(QEventLoop::DialogExec);
    return result();
}

void CBatDlg::OnDropPath(const QString& path)
{
    m_list->AddPath(path);
}

void CBatDlg::OnFileAdd()
{
    m_list->InsertAtSelection(m_chooser.OpenFiles(this, QStringLiteral("ProjectFile(*.INI)|*.ini|")));
}

void CBatDlg::OnFileDelete()
{
    m_list->DeleteSelected();
}

void CBatDlg::OnBatStart()
{
    BatchJournal fresh;
    fresh.dialog = true;
    CBatchJournalWriter journal(fresh);
    Run(journal);
}

void CBatDlg::OfferUnfinishedBatch()
{
    BatchJournal journal;
    if (BatchJournalInUse() || !ReadBatchJournal(journal) || !Continuable(journal))
        return;
    if (QMessageBox::question(this, windowTitle(),
                              LangText("前回のバッチは完了していません。続けますか？",
                                       "The last batch did not finish: continue?")) != QMessageBox::Yes) {
        RemoveBatchJournal();
        return;
    }
    const QList<int> places = journal.Remaining();
    m_list->ResetContent();
    for (const int place : places) {
        journal.projects[place].state = JournalState::Pending;
        m_list->AddString(journal.projects[place].project);
    }
    m_nextNumber = journal.projects[places.first()].number;
    CBatchJournalWriter writer(journal);
    Run(writer);
}

void CBatDlg::Run(CBatchJournalWriter& journal)
{
    m_bStop = false;
    m_bCloseAllowed = FALSE;
    m_stopButton->setEnabled(true);
    m_start->setEnabled(false);
    BatchEnd batch;
    while (m_list->GetCount() > 0 && !m_bStop) {
        const QString project = m_list->GetText(0);
        // The item is marked, not remembered by its text: the list may hold the same project twice.
        m_list->item(0)->setData(kRunningRole, true);
        m_list->SetCurSel(0);
        // The list stays editable during the run: the journal takes it as it stands now.
        journal.ReplacePending(m_list->Texts(), m_nextNumber);
        const int place = static_cast<int>(journal.Journal().projects.size()) - m_list->GetCount();
        journal.Running(place);
        const ProjectEnd end = m_target.Start(project.toStdWString(), m_nextNumber++);
        const bool failed = end.status == QLatin1String("failed");
        journal.Ended(place, failed ? JournalState::Failed : JournalState::Done);
        (failed ? batch.failed : batch.done) += 1;
        // The list stays editable during the run: remove the item that ran, wherever it went, and
        // nothing when the user already removed it.
        for (int row = 0; row < m_list->GetCount(); ++row)
            if (m_list->item(row)->data(kRunningRole).toBool()) {
                m_list->DeleteString(row);
                break;
            }
        RunCommand(m_onDone, [&](const QString& command) { return RunEndCommand(command, end); });
    }
    journal.Finish();
    // Bat Stop ends a list as SIGINT ends vistrel-cli's batch.
    batch.exitStatus = m_bStop ? 130 : batch.failed > 0 ? 1 : 0;
    batch.status = BatchStatusOf(batch.exitStatus);
    RunCommand(m_onListDone, [&](const QString& command) { return RunEndCommand(command, batch); });
    m_start->setEnabled(true);
    m_stopButton->setEnabled(false);
    m_bCloseAllowed = TRUE;
    UpdateData(TRUE);
    if (m_bStop)
        return;
    const int index = m_endChoice->currentIndex();
    WriteProfileInt(kProfileSection, kShutDownKey, index);
    WriteProfileString(kProfileSection, kOnDoneKey, m_onDone->text().toStdString());
    WriteProfileString(kProfileSection, kOnListDoneKey, m_onListDone->text().toStdString());
    PerformEndAction(index);
}

void CBatDlg::RunCommand(const QLineEdit* field, const std::function<QString(const QString&)>& run)
{
    const QString command = field->text().trimmed();
    if (command.isEmpty())
        return;
    const QString failure = run(command);
    if (!failure.isEmpty())
        m_target.Log(failure.toStdWString());
}

void CBatDlg::PerformEndAction(int index)
{
    switch (CodeOfIndex(index)) {
    case kCodeShutdown:
        PerformPowerAction(PowerAction::Shutdown);
        break;
    case kCodeSuspend:
        PerformPowerAction(PowerAction::Suspend);
        break;
    case kCodeHibernate:
        PerformPowerAction(PowerAction::Hibernate);
        break;
    default:
        break;
    }
    if (index != kExitIndex)
        return;
    // The main window may be hidden behind the tray icon, and closing a hidden window ends no
    // program: once the main window agrees to close, the application quits whatever is visible.
    QMetaObject::invokeMethod(
        qApp,
        [main = QPointer<QWidget>(MainWindow())] {
            if (main && !main->close())
                return;
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    EndDialog(QDialog::Rejected);
}

void CBatDlg::PerformPowerAction(PowerAction action)
{
    QString reason;
    if (m_power.Perform(action, &reason))
        return;
    // Unattended, the user learns from the log and from the box waiting on the screen.
    QString text;
    switch (action) {
    case PowerAction::Shutdown:
        text = LangText("シャットダウンできませんでした。", "The machine could not be shut down.");
        break;
    case PowerAction::Suspend:
        text = LangText("サスペンドできませんでした。", "The machine could not be suspended.");
        break;
    case PowerAction::Hibernate:
        text = LangText("休止状態にできませんでした。", "The machine could not be hibernated.");
        break;
    }
    m_target.Log((text + u' ' + reason).toStdWString());
    QMessageBox::warning(this, windowTitle(), text + u'\n' + reason);
}

void CBatDlg::OnBatStop()
{
    m_bStop = true;
    m_target.Stop();
}

QWidget* CBatDlg::MainWindow() const
{
    return m_pOwner ? m_pOwner->window() : nullptr;
}

bool CBatDlg::TrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CBatDlg::OnTaskTray()
{
    AddTrayIcon(kTrayNotify, QStringLiteral("BatEncode"), windowIcon());
    QWidget* main = MainWindow();
    if (TrayAvailable()) {
        hide();
        if (main)
            main->hide();
    } else {
        showMinimized();
        if (main)
            main->showMinimized();
    }
    m_trayTimer.start();
}

void CBatDlg::OnTrayTimer()
{
    // Showing the icon again registers it anew with a notification area that was rebuilt meanwhile;
    // the balloon is not repeated.
    if (QSystemTrayIcon* tray = TrayIcon()) {
        tray->hide();
        tray->show();
    } else {
        AddTrayIcon(kTrayNotify, QStringLiteral("BatEncode"), windowIcon());
    }
}

void CBatDlg::OnTrayNotify(int reason)
{
    if (reason != QSystemTrayIcon::Trigger)
        return;
    if (QWidget* main = MainWindow())
        main->showNormal();
    showNormal();
    RemoveTrayIcon();
    m_trayTimer.stop();
}
