#include "InfoMPGDlg.h"

#include "ui_CInfoMPGDlg.h"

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
                           {42192, 43493, 43494}});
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
