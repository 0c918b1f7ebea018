#include "LISTDLG.h"

#include "DialogText.h"
#include "DragListBoxEx.h"
#include "Lang.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QPushButton* Button(QWidget* parent, int id)
{
    auto* button = new QPushButton(parent);
    button->setProperty("ctrlId", id);
    button->setAutoDefault(false);
    return button;
}

} // namespace

CLISTDLG::CLISTDLG(QStringList& paths, QWidget* owner, IPathChooser& chooser)
    : CBaseDialog(kTemplateId, owner), m_paths(paths), m_chooser(chooser), m_list(new CDragListBoxEx(this)),
      m_label(new QLabel(this)), m_add(Button(this, kAdd)), m_delete(Button(this, kDelete)),
      m_up(Button(this, kUp)), m_down(Button(this, kDown)), m_folder(Button(this, kFolder)),
      m_reset(Button(this, kReset)), m_ok(Button(this, kOk)), m_cancel(Button(this, kCancel))
{
    m_list->setProperty("ctrlId", kList);
    m_label->setProperty("ctrlId", kLabel);
    m_ok->setText(QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel->setText(QStringLiteral("Cancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_label, 0, 0, 1, 2);
    layout->addWidget(m_list, 1, 0, 8, 1);
    int row = 1;
    for (QPushButton* button : {m_add, m_delete, m_up, m_down, m_folder, m_reset})
        layout->addWidget(button, row++, 1);
    layout->setRowStretch(row++, 1);
    layout->addWidget(m_ok, row++, 1);
    layout->addWidget(m_cancel, row, 1);
    layout->setColumnStretch(0, 1);
    resize(560, 340);

    connect(m_add, &QPushButton::clicked, this, &CLISTDLG::OnFileAdd);
    connect(m_delete, &QPushButton::clicked, this, &CLISTDLG::OnFileDelete);
    connect(m_up, &QPushButton::clicked, this, &CLISTDLG::OnUp);
    connect(m_down, &QPushButton::clicked, this, &CLISTDLG::OnDown);
    connect(m_folder, &QPushButton::clicked, this, &CLISTDLG::OnFolder);
    connect(m_reset, &QPushButton::clicked, this, &CLISTDLG::OnReset);
    connect(m_ok, &QPushButton::clicked, this, &CLISTDLG::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &CLISTDLG::OnCancel);
    // The buttons' own pressed/released signals follow the pointer in and out; holding is watched
    // on the mouse button itself.
    m_up->installEventFilter(this);
    m_down->installEventFilter(this);
    m_repeatTimer.setInterval(kRepeatPeriodMs);
    connect(&m_repeatTimer, &QTimer::timeout, this, &CLISTDLG::OnRepeatTimer);
}

CLISTDLG::~CLISTDLG() = default;

BOOL CLISTDLG::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    setWindowTitle(LoadLangString(43515, 43516));
    m_label->setText(LabelText(LoadLangString(43501, 43502)));
    m_add->setText(LoadLangString(43503, 43504));
    m_delete->setText(LoadLangString(43505, 43506));
    m_up->setText(LoadLangString(43507, 43508));
    m_down->setText(LoadLangString(43509, 43510));
    m_folder->setText(LoadLangString(43511, 43512));
    m_reset->setText(LoadLangString(43513, 43514));
    for (const QString& path : m_paths)
        m_list->AddString(path);
    m_repeatTimer.start();
    return TRUE;
}

void CLISTDLG::OnDropPath(const QString& path)
{
    m_list->AddPath(path);
}

void CLISTDLG::OnFileAdd()
{
    m_list->InsertAtSelection(m_chooser.OpenFiles(this, Mpeg2SourceFilter()));
}

void CLISTDLG::OnFileDelete()
{
    m_list->DeleteSelected();
}

void CLISTDLG::OnUp()
{
    m_list->MoveUp();
    m_list->setFocus();
}

void CLISTDLG::OnDown()
{
    m_list->MoveDown();
    m_list->setFocus();
}

bool CLISTDLG::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if ((press || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_up)
            m_upHeld = press;
        else if (watched == m_down)
            m_downHeld = press;
    }
    return CBaseDialog::eventFilter(watched, event);
}

void CLISTDLG::OnRepeatTimer()
{
    if (!m_upHeld && !m_downHeld) {
        m_nRepeat = 0;
        return;
    }
    ++m_nRepeat;
    if (m_nRepeat < kRepeatFromTick)
        return;
    // A pressed button is down only while the pointer is over it.
    if (m_upHeld && m_up->isDown())
        OnUp();
    else if (m_downHeld && m_down->isDown())
        OnDown();
}

QStringList CLISTDLG::VobFilesOf(const QString& folder)
{
    const QDir dir(folder, QStringLiteral("*.VOB"), QDir::Name | QDir::IgnoreCase,
                   QDir::Files | QDir::Hidden);
    QStringList files;
    for (const QString& name : dir.entryList()) {
        if (files.size() == kFolderCap)
            break;
        files << dir.filePath(name);
    }
    return files;
}

void CLISTDLG::OnFolder()
{
    const QString folder = m_chooser.BrowseFolder(this, m_lastFolder);
    if (folder.isEmpty())
        return;
    m_lastFolder = folder;
    const QStringList files = VobFilesOf(folder);
    m_list->ResetContent();
    for (const QString& file : files)
        m_list->AddString(file);
}

void CLISTDLG::OnReset()
{
    m_list->ResetContent();
}

void CLISTDLG::OnOK()
{
    m_paths = m_list->Texts();
    EndDialog(kOk);
}

void CLISTDLG::OnCancel()
{
    EndDialog(kCancel);
}
