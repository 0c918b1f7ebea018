#include "InfoMPGDlg.h"

#include "ui_CInfoMPGDlg.h"

#include "Lang.h"
#include "PairTexts.h"

#include <QCloseEvent>

CInfoMPGDlg::CInfoMPGDlg(QWidget* owner, int closeCommand, int trackCommand)
    : CBaseDialog(kTemplateId, owner), m_arrInfo(kTexts), m_ui(std::make_unique<Ui::CInfoMPGDlg>()),
      m_closeCommand(closeCommand), m_trackCommand(trackCommand)
{
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_ui->trackCombo, &QComboBox::currentIndexChanged, this,
            [this] { emit command(m_trackCommand); });
    connect(m_ui->programmeCombo, &QComboBox::currentIndexChanged, this,
            [this] { emit command(kProgrammeCommand); });
    // MP4 cannot carry DVD subtitles: the copy says where it goes.
    m_ui->subModeCombo->addItem(
        LangText("MKVにコピー (MP4には入りません)", "Copy into MKV (MP4 cannot carry it)"));
    m_ui->subModeCombo->addItem(LangText("映像に焼き込む", "Burn into the pictures"));
    m_ui->forcedCheck->setText(LangText("強制字幕のみ焼き込む", "Burn forced subtitles only"));
    connect(m_ui->subtitleCombo, &QComboBox::currentIndexChanged, this,
            [this] { emit command(kSubtitleCommand); });
    connect(m_ui->subModeCombo, &QComboBox::currentIndexChanged, this,
            [this] { emit command(kSubtitleCommand); });
    connect(m_ui->forcedCheck, &QCheckBox::toggled, this, [this] { emit command(kSubtitleCommand); });
}

CInfoMPGDlg::~CInfoMPGDlg() = default;

BOOL CInfoMPGDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    ApplyPairTexts(*this, {{0, 43489, 43490},
                           {42138, 43471, 43472},
                           {42113, 43473, 43474},
                           {42116, 43475, 43476},
                           {42118, 43477, 43478},
                           {42121, 43479, 43480},
                           {42122, 43481, 43482},
                           {42124, 43483, 43484},
                           {42140, 43485, 43486},
                           {42127, 43487, 43488},
                           {42190, 43491, 43492},
                           {42192, 43493, 43494},
                           {42194, 43495, 43496}});
    return TRUE;
}

void CInfoMPGDlg::ShowBesideOwner()
{
    CreateModeless(m_pOwner);
    adjustSize();
    if (QWidget* owner = m_pOwner ? m_pOwner->window() : nullptr) {
        const QRect frame = owner->frameGeometry();
        move(frame.right() + 1 - frameGeometry().width() / 2, frame.top());
    }
}

void CInfoMPGDlg::Fill()
{
    QLineEdit* fields[] = {m_ui->typeField, m_ui->widthField,  m_ui->heightField, m_ui->bitRateField,
                           m_ui->rateField, m_ui->aspectField, m_ui->damagedField};
    for (int i = 0; i < static_cast<int>(std::size(fields)); ++i)
        fields[i]->setText(m_arrInfo.value(i));
}

QComboBox* CInfoMPGDlg::TrackCombo() const
{
    return m_ui->trackCombo;
}

QComboBox* CInfoMPGDlg::ProgrammeCombo() const
{
    return m_ui->programmeCombo;
}

QComboBox* CInfoMPGDlg::SubtitleCombo() const
{
    return m_ui->subtitleCombo;
}

QComboBox* CInfoMPGDlg::SubtitleModeCombo() const
{
    return m_ui->subModeCombo;
}

QCheckBox* CInfoMPGDlg::ForcedCheck() const
{
    return m_ui->forcedCheck;
}

void CInfoMPGDlg::OnOK()
{
    EndDialog(Accepted);
    emit command(m_closeCommand);
}

void CInfoMPGDlg::closeEvent(QCloseEvent* event)
{
    CBaseDialog::closeEvent(event);
    if (event->isAccepted())
        emit command(m_closeCommand);
}
