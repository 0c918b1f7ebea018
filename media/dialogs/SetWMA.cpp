#include "SetWMA.h"

#include "ui_CSetWMA.h"

#include "PairTexts.h"

namespace
{

constexpr KindItem kKinds[] = {{"V4", 41002}, {"V7", 41004}, {"PRX", 41005}};
constexpr int kKindV4 = 0;
constexpr int kKindV7 = 1;
constexpr int kKindPrx = 2;

} // namespace

CSetWMA::CSetWMA(QWidget* owner, ProfileCountFn countFn)
    : CBaseDialog(kTemplateId, owner), m_ui(std::make_unique<Ui::CSetWMA>()),
      m_countFn(countFn ? std::move(countFn) : PlatformProfileCount())
{
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_ui->browseButton, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_ui->kindCombo, &QComboBox::currentIndexChanged, this,
            [this](int kind) { OnKindChanged(kind); });
}

CSetWMA::~CSetWMA() = default;

BOOL CSetWMA::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    ApplyPairTexts(*this, {{0, 43771, 43772},
                           {42095, 43743, 43744},
                           {42101, 43745, 43746},
                           {42106, 43749, 43750},
                           {42119, 43751, 43752},
                           {42027, 43747, 43748},
                           {42107, 43773, 43774},
                           {42111, 43775, 43776},
                           {42125, 43777, 43778}});

    FillProfileList(*m_ui->v4List, WmaV4Profiles());
    SelectProfileNumber(*m_ui->v4List, m_info.m_nWma4);
    FillProfileList(*m_ui->v7List, WmaV7Profiles());
    SelectProfileNumber(*m_ui->v7List, m_info.m_nWma7);
    if (m_countFn(0) <= 0) {
        m_ui->v4List->clear();
        if (m_info.m_nWmaSelect == kKindV4)
            m_info.m_nWmaSelect = kKindV7;
    }

    FillKindSelector(*m_ui->kindCombo, kKinds);
    const int kind = m_info.m_nWmaSelect >= 0 && m_info.m_nWmaSelect < static_cast<int>(std::size(kKinds))
                         ? m_info.m_nWmaSelect
                         : kKindV4;
    m_ui->kindCombo->setCurrentIndex(kind);
    OnKindChanged(kind);
    m_ui->prxEdit->setText(QString::fromStdWString(m_info.m_strWmaPRX));
    m_ui->twoPassCheck->setChecked(m_info.m_nWma2Pass != 0);
    return TRUE;
}

void CSetWMA::OnKindChanged(int kind)
{
    m_ui->v4List->setEnabled(kind == kKindV4);
    m_ui->v4Label->setEnabled(kind == kKindV4);
    m_ui->v7List->setEnabled(kind == kKindV7);
    m_ui->v7Label->setEnabled(kind == kKindV7);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->prxLabel), static_cast<QWidget*>(m_ui->prxEdit),
                       static_cast<QWidget*>(m_ui->browseButton), static_cast<QWidget*>(m_ui->twoPassCheck)})
        w->setEnabled(kind == kKindPrx);
}

void CSetWMA::OnBrowse()
{
    const QString path = BrowsePrxFile(this, m_ui->prxEdit->text());
    if (!path.isEmpty())
        m_ui->prxEdit->setText(path);
}

void CSetWMA::OnDropPath(const QString& path)
{
    m_ui->prxEdit->setText(path);
}

void CSetWMA::OnOK()
{
    m_info.m_strWmaPRX = m_ui->prxEdit->text().toStdWString();
    m_info.m_nWmaSelect = m_ui->kindCombo->currentIndex();
    m_info.m_nWma4 = SelectedProfileNumber(*m_ui->v4List);
    m_info.m_nWma7 = SelectedProfileNumber(*m_ui->v7List);
    m_info.m_nWma2Pass = m_ui->twoPassCheck->isChecked() ? 1 : 0;
    EndDialog(Accepted);
}

void CSetWMA::OnCancel()
{
    EndDialog(Rejected);
}
