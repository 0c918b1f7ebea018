#include "VistrelApp.h"

#include "AppProfile.h"
#include "BaseDialog.h"
#include "CommandIds.h"
#include "HelpFiles.h"
#include "Lang.h"
#include "LangSetting.h"
#include "MainFrame.h"
#include "MyAboutDlg.h"
#include "ProcessPriority.h"
#include "RegPos.h"
#include "ToolbarIcons.h"
#include "VistrelDoc.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QScreen>

CVistrelApp::CVistrelApp() : m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

CVistrelApp::~CVistrelApp()
{
    m_frame.reset();
    m_doc.reset();
}

BOOL CVistrelApp::InitInstance(const QStringList& args)
{
    SetApplicationProfile(ReadRegPos(), "Vistrel");
    SetLangChoice(LoadLangChoice(ApplicationProfile()));
    m_recent.Load();

    CBaseDialog::SetAppIcon(ApplicationIcon());
    CBaseDialog::SetAppCommandHandler([this](int id) {
        if (m_frame)
            m_frame->ExecuteCommand(id);
    });
    QApplication::setWindowIcon(ApplicationIcon());

    m_priority = std::make_unique<CProcessPriority>();
    m_doc = std::make_unique<CVistrelDoc>();
    m_frame = std::make_unique<CMainFrame>(*m_doc, *m_priority, this);
    m_frame->SetRecentFiles(&m_recent);
    m_doc->SetPathNameHandler([this](const std::wstring& path, bool addToRecent) {
        const QString name = QString::fromStdWString(path);
        if (addToRecent)
            m_recent.Add(name);
        m_frame->ShowDocumentTitle(name);
    });

    for (const QString& arg : args) {
        if (arg.startsWith(u'-'))
            continue;
        OpenDocumentFile(arg); // a failure is shown and the program goes on
        break;
    }

    if (QScreen* screen = m_frame->screen()) {
        QRect frame = m_frame->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_frame->move(frame.topLeft());
    }
    m_frame->show();
    m_frame->setWindowTitle(QStringLiteral("Vistrel"));
    return TRUE;
}

BOOL CVistrelApp::OpenDocumentFile(QString path)
{
    // Refused as Open is while a run, even a one-picture one, uses the decoder.
    if (!m_doc->SaveModified() || !m_doc->CanOpenSource())
        return FALSE;
    if (m_doc->OnOpenDocument(path.toStdWString())) {
        m_doc->SetPathName(path.toStdWString());
        m_frame->UpdateCommandUI();
        return TRUE;
    }
    // A file that cannot be read leaves the recent files; one the view refuses stays there.
    const bool unreadable = !m_doc->OpenError().empty();
    const QString reason =
        unreadable ? QString::fromStdWString(m_doc->OpenError())
                   : LangText("MPEG-2 プログラムストリームではありません。", "Not an MPEG-2 program stream.");
    QMessageBox::warning(m_frame.get(), QStringLiteral("Vistrel"),
                         path + QStringLiteral("\n") +
                             LangText("ドキュメントを開けませんでした。", "Failed to open document.") +
                             QStringLiteral("\n") + reason);
    if (unreadable) {
        const int index = static_cast<int>(m_recent.Paths().indexOf(path));
        if (index >= 0)
            m_recent.Remove(index);
    }
    m_frame->UpdateCommandUI();
    return FALSE;
}

void CVistrelApp::ShowHelp()
{
    if (OpenHelp(m_openUrl))
        return;
    QMessageBox::information(
        m_frame.get(), QStringLiteral("Vistrel"),
        LangText("ヘルプを開けませんでした。次のファイルをブラウザーで開いてください。\n%1",
                 "The help could not be opened. Open this file in a web browser:\n%1")
            .arg(QDir::toNativeSeparators(HelpIndexPath())));
}

void CVistrelApp::ShowAbout()
{
    CMyAboutDlg dialog(QColor(255, 255, 255), QColor(0, 0, 0), nullptr);
    dialog.exec();
}

bool CVistrelApp::OnCommand(int id)
{
    if (id >= cmd::kRecentFirst && id < cmd::kRecentFirst + CRecentFileList::kSize) {
        const int index = id - cmd::kRecentFirst;
        if (index < m_recent.Paths().size())
            OpenDocumentFile(m_recent.Paths()[index]);
        return true;
    }
    switch (id) {
    case cmd::kHelp:
        ShowHelp();
        return true;
    case cmd::kAbout:
        ShowAbout();
        return true;
    case cmd::kExit:
        if (m_frame)
            m_frame->close();
        return true;
    default:
        return false;
    }
}

bool CVistrelApp::OnUpdateCommand(CCmdUI& ui)
{
    if (ui.id >= cmd::kRecentFirst && ui.id < cmd::kRecentFirst + CRecentFileList::kSize) {
        ui.enabled = ui.id - cmd::kRecentFirst < m_recent.Paths().size() && m_doc->CanOpenSource();
        return true;
    }
    switch (ui.id) {
    case cmd::kHelp:
    case cmd::kAbout:
    case cmd::kExit:
        ui.enabled = true;
        return true;
    default:
        return false;
    }
}
