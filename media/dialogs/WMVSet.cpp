#include "WMVSet.h"

#include "ui_CWMVSet.h"

#include "PairTexts.h"

namespace
{

constexpr KindItem kKinds[] = {{"V4", 41002}, {"V7", 41004}, {"V8", 41003}, {"PRX", 41005}};
constexpr int kKindV4 = 0;
constexpr int kKindV7 = 1;
constexpr int kKindPrx = 3;

void FillAndSelect(QComboBox& list, std::span<const ProfileListEntry> entries, int defaultPos, int number)
{
    FillProfileList(list, entries);
    list.setCurrentIndex(defaultPos);
    SelectProfileNumber(list, number);
}

} // namespace

CWMVSet::CWMVSet(QWidget* owner, ProfileCountFn countFn)
    : CBaseDialog(kTemplateId, owner), m_info(FALSE), m_ui(std::make_unique<Ui::CWMVSet>()),
      m_countFn(countFn ? std::move(countFn) : PlatformProfileCount())
{
    m_ui->setupUi(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_ui->browseButton, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_ui->kindCombo, &QComboBox::currentIndexChanged, this,
            [this](int kind) { OnKindChanged(kind); });
}

CWMVSet::~CWMVSet() = default;

BOOL CWMVSet::OnInitDialog()
{
    CBaseDialog::OnInitDialog();
    ApplyPairTexts(*this, {{0, 43741, 43742},
                           {42095, 43743, 43744},
                           {42101, 43745, 43746},
                           {42129, 43747, 43748},
                           {42106, 43749, 43750},
                           {42119, 43751, 43752},
                           {42125, 43753, 43754},
                           {42107, 43755, 43756},
                           {42111, 43757, 43758},
                           {42114, 43759, 43760}});

    FillAndSelect(*m_ui->v4List, WmvV4Profiles(), kDefaultV4, m_info.m_wmv.profile4);
    FillAndSelect(*m_ui->v7List, WmvV7Profiles(), kDefaultV7, m_info.m_wmv.profile7);
    FillAndSelect(*m_ui->v8List, WmvV8Profiles(), kDefaultV8, m_info.m_wmv.profile8);

    QComboBox* lists[] = {m_ui->v4List, m_ui->v7List, m_ui->v8List};
    for (int version = 0; version < 3; ++version) {
        if (m_countFn(version) > 0)
            continue;
        lists[version]->clear();
        if (version == 0 && m_info.m_wmv.kind == kKindV4)
            m_info.m_wmv.kind = kKindV7;
    }

    FillKindSelector(*m_ui->kindCombo, kKinds);
    const int stored = m_info.m_wmv.kind;
    const int kind = stored >= 0 && stored < static_cast<int>(std::size(kKinds)) ? stored : kKindV7;
    m_ui->kindCombo->setCurrentIndex(kind);
    OnKindChanged(kind);
    m_ui->prxEdit->setText(QString::fromStdWString(m_info.m_wmv.prx));
    m_ui->twoPassCheck->setChecked(m_info.m_wmv.twoPass != 0);
    return TRUE;
}

void CWMVSet::OnKindChanged(int kind)
{
    m_ui->v4List->setEnabled(kind == 0);
    m_ui->v4Label->setEnabled(kind == 0);
    m_ui->v7List->setEnabled(kind == 1);
    m_ui->v7Label->setEnabled(kind == 1);
    m_ui->v8List->setEnabled(kind == 2);
    m_ui->v8Label->setEnabled(kind == 2);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->prxLabel), static_cast<QWidget*>(m_ui->prxEdit),
                       static_cast<QWidget*>(m_ui->browseButton), static_cast<QWidget*>(m_ui->twoPassCheck)})
        w->setEnabled(kind == kKindPrx);
}

void CWMVSet::OnBrowse()
{
    const QString path = BrowsePrxFile(this, m_ui->prxEdit->text());
    if (!path.isEmpty())
        m_ui->prxEdit->setText(path);
}

void CWMVSet::OnDropPath(const QString& path)
{
    m_ui->prxEdit->setText(path);
}

void CWMVSet::OnOK()
{
    m_info.m_wmv.kind = m_ui->kindCombo->currentIndex();
    m_info.m_wmv.profile4 = SelectedProfileNumber(*m_ui->v4List);
    m_info.m_wmv.profile7 = SelectedProfileNumber(*m_ui->v7List);
    m_info.m_wmv.profile8 = SelectedProfileNumber(*m_ui->v8List);
    m_info.m_wmv.prx = m_ui->prxEdit->text().toStdWString();
    m_info.m_wmv.twoPass = m_ui->twoPassCheck->isChecked() ? 1 : 0;
    EndDialog(Accepted);
}

void CWMVSet::OnCancel()
{
    EndDialog(Rejected);
}
