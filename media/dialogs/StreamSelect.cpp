#include "StreamSelect.h"

#include "ui_CStreamSelect.h"

#include "PairTexts.h"

CStreamSelect::CStreamSelect(int value, QWidget* owner)
    : CBaseDialog(kTemplateId, owner), m_nValue(value), m_ui(std::make_unique<Ui::CStreamSelect>())
{
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CStreamSelect::~CStreamSelect() = default;

BOOL CStreamSelect::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    ApplyPairTexts(*this,
                   {{0, 43731, 43732}, {42062, 43733, 43734}, {42065, 43735, 43736}, {42047, 43737, 43738}});
    (m_nValue ? m_ui->videoAudioRadio : m_ui->videoOnlyRadio)->setChecked(true);
    return TRUE;
}

void CStreamSelect::OnOK()
{
    m_nValue = m_ui->videoAudioRadio->isChecked() ? 1 : 0;
    EndDialog(Accepted);
}

void CStreamSelect::OnCancel()
{
    EndDialog(Rejected);
}
