#include "Pages.h"

#include "AppProfile.h"
#include "DialogText.h"
#include "EncoderSettingsUi.h"
#include "Lang.h"
#include "ListBoxEx.h"
#include "PathChooser.h"
#include "PlandeckProjects.h"
#include "Sheet.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace
{

// The page's lead text and its explanation, string pairs at leadId and leadId + 2.
QVBoxLayout* TextLayout(QWidget* page, int leadId)
{
    auto* layout = new QVBoxLayout(page);
    auto* leadLabel = new QLabel(LabelText(LoadLangString(leadId, leadId + 1)), page);
    QFont bold = leadLabel->font();
    bold.setBold(true);
    leadLabel->setFont(bold);
    leadLabel->setWordWrap(true);
    auto* textLabel = new QLabel(LoadLangString(leadId + 2, leadId + 3), page);
    textLabel->setWordWrap(true);
    layout->addWidget(leadLabel);
    layout->addSpacing(8);
    layout->addWidget(textLabel);
    return layout;
}

// Header title and subtitle from the string table; the English header of an id is at 44000 + id.
void SetHeader(QWizardPage* page, int titleId)
{
    const int id = IsJapanese() ? titleId : titleId + 44000;
    page->setTitle(LoadTableString(id));
    page->setSubTitle(LoadTableString(id + 1));
}

// The string pair that says why a typed folder cannot take the files, 0 when it can. Writing is
// tried, as permissions alone do not tell (a superuser, a read-only mount).
int FolderProblem(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 44039;
    QTemporaryFile probe(folder + QStringLiteral("/.plandeck-XXXXXX"));
    return probe.open() ? 0 : 44041;
}

QPushButton* Button(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setProperty("ctrlId", id);
    return button;
}

} // namespace

C0StartDlg::C0StartDlg(QWidget* parent) : CBasePropertyExPage(parent)
{
    setProperty("templateId", 130);
    TextLayout(this, 44011)->addStretch();
}

C1PlandeckDlg::C1PlandeckDlg(QWidget* parent) : CBasePropertyExPage(parent), m_list(new CListBoxEx(this))
{
    setProperty("templateId", 102);
    SetHeader(this, 129);
    QVBoxLayout* layout = TextLayout(this, 44015);
    m_list->setProperty("ctrlId", 1000);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* add = Button(this, 1005, LoadLangString(44019, 44020));
    QPushButton* remove = Button(this, 1004, LoadLangString(44021, 44022));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &C1PlandeckDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &C1PlandeckDlg::OnDelete);
    connect(m_list, &CListBoxEx::itemsChanged, this, &C1PlandeckDlg::CopyToJob);
}

CSheet* C1PlandeckDlg::Sheet() const
{
    return qobject_cast<CSheet*>(wizard());
}

void C1PlandeckDlg::initializePage()
{
    CopyToJob();
}

void C1PlandeckDlg::OnAdd()
{
    CSheet* sheet = Sheet();
    if (!sheet)
        return;
    const QStringList files = sheet->Chooser().OpenFiles(this, Mpeg2SourceFilter());
    int at = m_list->currentRow();
    for (const QString& file : files) {
        if (at >= 0)
            m_list->InsertString(at++, file);
        else
            m_list->AddString(file);
    }
}

void C1PlandeckDlg::OnDelete()
{
    const int row = m_list->currentRow();
    if (row >= 0 && m_list->item(row)->isSelected())
        m_list->DeleteString(row);
}

void C1PlandeckDlg::OnFileDropped(const QString& path)
{
    m_list->AddString(path);
}

void C1PlandeckDlg::CopyToJob()
{
    if (CSheet* sheet = Sheet())
        sheet->Job().sources = m_list->Texts();
}

CFolderPage::CFolderPage(Which which, QWidget* parent)
    : CBasePropertyExPage(parent), m_which(which), m_edit(new QLineEdit(this)), m_problem(new QLabel(this))
{
    const bool encode = which == Which::Encode;
    setProperty("templateId", encode ? 103 : 105);
    SetHeader(this, encode ? 131 : 135);
    QVBoxLayout* layout = TextLayout(this, encode ? 44023 : 44031);
    m_folder = QString::fromStdString(GetProfileString(CSheet::kSection,
                                                       encode ? CSheet::kEncFolderKey : CSheet::kIniFolderKey,
                                                       CSheet::DefaultFolder().toStdString()));
    m_edit->setProperty("ctrlId", 1002);
    m_edit->setText(m_folder);
    m_problem->setObjectName(QStringLiteral("folderProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #c00000"));
    m_problem->hide();
    auto* row = new QHBoxLayout;
    QPushButton* browse = Button(this, 1003, QStringLiteral("...(&D)"));
    row->addWidget(m_edit, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addWidget(m_problem);
    layout->addStretch();
    connect(browse, &QPushButton::clicked, this, &CFolderPage::OnBrowse);
}

CSheet* CFolderPage::Sheet() const
{
    return qobject_cast<CSheet*>(wizard());
}

void CFolderPage::initializePage()
{
    CopyToJob();
    m_edit->setText(m_folder);
}

bool CFolderPage::validatePage()
{
    const QString typed = m_edit->text();
    if (const int problem = FolderProblem(typed)) {
        m_problem->setText(LoadLangString(problem, problem + 1).arg(typed));
        m_problem->show();
        m_edit->setFocus();
        return false;
    }
    m_problem->hide();
    if (typed != m_folder)
        Store(typed);
    return true;
}

void CFolderPage::OnBrowse()
{
    CSheet* sheet = Sheet();
    if (!sheet)
        return;
    const QString folder = sheet->Chooser().BrowseFolder(this, m_folder);
    if (folder.isEmpty())
        return;
    m_problem->hide();
    Store(folder);
}

void CFolderPage::Store(const QString& folder)
{
    m_folder = folder;
    WriteProfileString(CSheet::kSection,
                       m_which == Which::Encode ? CSheet::kEncFolderKey : CSheet::kIniFolderKey,
                       m_folder.toStdString());
    CopyToJob();
    m_edit->setText(m_folder);
}

void CFolderPage::CopyToJob()
{
    CSheet* sheet = Sheet();
    if (!sheet)
        return;
    if (m_which == Which::Encode)
        sheet->Job().encodeFolder = m_folder;
    else
        sheet->Job().projectFolder = m_folder;
}

C3ChoseAVIWMV::C3ChoseAVIWMV(QWidget* parent)
    : CBasePropertyExPage(parent),
      m_nKind(GetProfileInt(CSheet::kSection, CSheet::kKindKey, CSheet::kOutWmv)),
      m_avi(new QRadioButton(QStringLiteral("AVI(&A)"), this)),
      m_wmv(new QRadioButton(QStringLiteral("WMV(&W)"), this)),
      m_mp4(new QRadioButton(QStringLiteral("MP4/MKV(&M)"), this))
{
    setProperty("templateId", 104);
    SetHeader(this, 133);
    QVBoxLayout* layout = TextLayout(this, 44027);
    m_avi->setProperty("ctrlId", 1000);
    m_wmv->setProperty("ctrlId", 1001);
    m_mp4->setProperty("ctrlId", 1002);
    auto* group = new QButtonGroup(this);
    group->addButton(m_avi, CSheet::kOutAvi);
    group->addButton(m_wmv, CSheet::kOutWmv);
    group->addButton(m_mp4, CSheet::kOutMp4);
    layout->addWidget(m_avi);
    layout->addWidget(m_wmv);
    layout->addWidget(m_mp4);
    layout->addStretch();
    if (QAbstractButton* chosen = group->button(m_nKind))
        chosen->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, &C3ChoseAVIWMV::OnChoose);
}

CSheet* C3ChoseAVIWMV::Sheet() const
{
    return qobject_cast<CSheet*>(wizard());
}

void C3ChoseAVIWMV::initializePage()
{
    if (CSheet* sheet = Sheet())
        sheet->SetOutputKind(m_nKind);
}

void C3ChoseAVIWMV::OnChoose(int kind)
{
    m_nKind = kind;
    WriteProfileInt(CSheet::kSection, CSheet::kKindKey, kind);
    if (CSheet* sheet = Sheet())
        sheet->SetOutputKind(kind);
}

C5EndDlg::C5EndDlg(QWidget* parent) : CBasePropertyExPage(parent)
{
    setProperty("templateId", 106);
    TextLayout(this, 44035)->addStretch();
}

CSheet* C5EndDlg::Sheet() const
{
    return qobject_cast<CSheet*>(wizard());
}

bool C5EndDlg::AskSettings(QString& extension)
{
    CSheet* sheet = Sheet();
    CPlandeckJob& job = sheet->Job();
    if (sheet->OutputKind() == CSheet::kOutWmv) {
        extension = QStringLiteral(".wmv");
        return sheet->Dialogs().WmvSettings(job.wmv, this);
    }
    if (sheet->OutputKind() == CSheet::kOutMp4) {
        if (!sheet->Dialogs().Mp4Settings(job.wmv.m_mp4, this))
            return false;
        extension = QString::fromWCharArray(job.wmv.m_mp4.Extension());
        return true;
    }
    extension = QStringLiteral(".avi");
    BITMAPINFOHEADER picture{};
    picture.biSize = sizeof picture;
    picture.biWidth = 720;
    picture.biHeight = 480;
    picture.biPlanes = 1;
    picture.biBitCount = 24;
    picture.biSizeImage = 1036800;
    if (!sheet->Dialogs().AviSettings(picture, job.avi.GetSetting(), this))
        return false;
    // The chooser starts from the stored choice and proposes formats for DVD audio as decoded.
    job.avi.SetAudioInput(48000, 16, 2);
    return job.avi.ChooseAudioFormat(this) == 0;
}

void C5EndDlg::initializePage()
{
    m_written = false;
    emit completeChanged();
    CSheet* sheet = Sheet();
    QString extension;
    if (!sheet || !AskSettings(extension))
        return;
    CPlandeckJob& job = sheet->Job();
    const CPlandeckRun run{job.sources, job.encodeFolder, job.projectFolder, extension};
    m_nProjects = WritePlandeckProjects(run, job.wmv, job.avi.GetSetting());
    m_written = true;
    emit completeChanged();
}
