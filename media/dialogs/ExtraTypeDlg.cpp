#include "ExtraTypeDlg.h"

#include "ui_CExtraTypeDlg.h"

#include "PairTexts.h"

namespace
{
constexpr int kKinds = 3;
}

CExtraTypeDlg::CExtraTypeDlg(int value, QWidget* owner)
    : CBaseDialog(kTemplateId, owner), m_nValue(value), m_ui(std::make_unique<Ui::CExtraTypeDlg>())
{
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CExtraTypeDlg::~CExtraTypeDlg() = default;

QRadioButton* CExtraTypeDlg::Button(int kind) const
{
    QRadioButton* buttons[kKinds] = {m_ui->originalRadio, m_ui->wavRadio, m_ui->wmaRadio};
    return kind >= 0 && kind < kKinds ? buttons[kind] : nullptr;
}

BOOL CExtraTypeDlg::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    ApplyPairTexts(*this,
                   {{0, 43781, 43782}, {42089, 43783, 43784}, {42093, 43785, 43786}, {42096, 43787, 43788}});
    if (QRadioButton* button = Button(m_nValue))
        button->setChecked(true);
    return TRUE;
}

void CExtraTypeDlg::OnOK()
{
    for (int kind = 0; kind < kKinds; ++kind) {
        if (Button(kind)->isChecked()) {
            m_nValue = kind;
            break;
        }
    }
    EndDialog(Accepted);
}

void CExtraTypeDlg::OnCancel()
{
    EndDialog(Rejected);
}
