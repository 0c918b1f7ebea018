#include "ToolbarCustomizeDlg.h"

#include "Lang.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QToolBar>
#include <QWidgetAction>

#include <algorithm>

namespace
{

constexpr int kSeparatorId = 0;

QString CommandText(const QAction* action)
{
    QString text = action->toolTip();
    return text.isEmpty() ? action->text().section(u'\t', 0, 0).remove(u'&') : text;
}

QListWidgetItem* ItemFor(QAction* action)
{
    auto* item = new QListWidgetItem;
    if (!action) {
        item->setText(LangText("── 区切り ──", "── Separator ──"));
        item->setData(Qt::UserRole, kSeparatorId);
        return item;
    }
    item->setText(CommandText(action));
    item->setIcon(action->icon());
    item->setData(Qt::UserRole, action->property("commandId"));
    return item;
}

} // namespace

CToolbarCustomizeDlg::CToolbarCustomizeDlg(QMainWindow* frame, const QHash<int, QAction*>& actions,
                                           const QList<QToolBar*>& toolbars)
    : QDialog(frame), m_frame(frame), m_toolbars(toolbars), m_toolbarList(new QListWidget(this)),
      m_commandList(new QListWidget(this)), m_buttonList(new QListWidget(this)), m_actionsById(actions)
{
    setWindowTitle(LangText("カスタマイズ", "Customize"));
    for (QToolBar* toolbar : frame->findChildren<QToolBar*>())
        if (!m_toolbars.contains(toolbar))
            m_toolbars.append(toolbar);
    for (QToolBar* toolbar : m_toolbars)
        m_toolbarList->addItem(toolbar->windowTitle());

    QList<int> ids = actions.keys();
    std::sort(ids.begin(), ids.end());
    m_commandList->addItem(ItemFor(nullptr));
    for (int id : ids) {
        QAction* action = actions.value(id);
        if (!CommandText(action).isEmpty())
            m_commandList->addItem(ItemFor(action));
    }

    auto* add = new QPushButton(LangText("追加 >>", "Add >>"), this);
    auto* remove = new QPushButton(LangText("<< 削除", "<< Remove"), this);
    auto* up = new QPushButton(LangText("上へ", "Up"), this);
    auto* down = new QPushButton(LangText("下へ", "Down"), this);
    auto* create = new QPushButton(LangText("新規ツールバー", "New Toolbar"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(LangText("ツールバー", "Toolbars"), this), 0, 0);
    grid->addWidget(new QLabel(LangText("コマンド", "Commands"), this), 0, 1);
    grid->addWidget(new QLabel(LangText("ボタン", "Buttons"), this), 0, 3);
    grid->addWidget(m_toolbarList, 1, 0, 5, 1);
    grid->addWidget(m_commandList, 1, 1, 5, 1);
    grid->addWidget(add, 1, 2);
    grid->addWidget(remove, 2, 2);
    grid->addWidget(up, 3, 2);
    grid->addWidget(down, 4, 2);
    grid->addWidget(m_buttonList, 1, 3, 5, 1);
    grid->addWidget(create, 6, 0);
    grid->addWidget(buttons, 6, 1, 1, 3);

    connect(m_toolbarList, &QListWidget::currentRowChanged, this, [this] { ShowButtons(); });
    connect(add, &QPushButton::clicked, this, &CToolbarCustomizeDlg::Add);
    connect(remove, &QPushButton::clicked, this, &CToolbarCustomizeDlg::Remove);
    connect(up, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { Move(1); });
    connect(create, &QPushButton::clicked, this, &CToolbarCustomizeDlg::NewToolbar);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_toolbarList->setCurrentRow(0);
}

QList<QAction*> CToolbarCustomizeDlg::Buttons(QToolBar* toolbar)
{
    QList<QAction*> buttons;
    for (QAction* action : toolbar->actions()) {
        if (qobject_cast<QWidgetAction*>(action))
            continue;
        buttons.append(action->isSeparator() ? nullptr : action);
    }
    return buttons;
}

void CToolbarCustomizeDlg::SetButtons(QToolBar* toolbar, const QList<QAction*>& buttons)
{
    QAction* tail = nullptr;
    for (QAction* action : toolbar->actions()) {
        if (qobject_cast<QWidgetAction*>(action))
            tail = action;
        else
            toolbar->removeAction(action);
    }
    for (QAction* action : buttons) {
        if (action)
            toolbar->insertAction(tail, action);
        else
            toolbar->insertSeparator(tail);
    }
}

QToolBar* CToolbarCustomizeDlg::NewToolbar()
{
    const int number = static_cast<int>(m_toolbars.size());
    auto* toolbar =
        m_frame->addToolBar(QStringLiteral("%1 %2").arg(LangText("ユーザー定義", "Custom")).arg(number));
    toolbar->setObjectName(QStringLiteral("userToolbar%1").arg(number));
    toolbar->setIconSize(QSize(24, 24));
    m_toolbars.append(toolbar);
    m_toolbarList->addItem(toolbar->windowTitle());
    emit toolbarCreated(toolbar);
    m_toolbarList->setCurrentRow(m_toolbarList->count() - 1);
    return toolbar;
}

QToolBar* CToolbarCustomizeDlg::Current() const
{
    const int row = m_toolbarList->currentRow();
    return row >= 0 && row < m_toolbars.size() ? m_toolbars[row] : nullptr;
}

void CToolbarCustomizeDlg::ShowButtons()
{
    m_buttonList->clear();
    if (QToolBar* toolbar = Current())
        for (QAction* action : Buttons(toolbar))
            m_buttonList->addItem(ItemFor(action));
}

void CToolbarCustomizeDlg::Add()
{
    QToolBar* toolbar = Current();
    const QListWidgetItem* chosen = m_commandList->currentItem();
    if (!toolbar || !chosen)
        return;
    QList<QAction*> buttons = Buttons(toolbar);
    const int row = m_buttonList->currentRow();
    const qsizetype at = row < 0 ? buttons.size() : row + 1;
    buttons.insert(at, m_actionsById.value(chosen->data(Qt::UserRole).toInt()));
    SetButtons(toolbar, buttons);
    ShowButtons();
    m_buttonList->setCurrentRow(static_cast<int>(at));
}

void CToolbarCustomizeDlg::Remove()
{
    QToolBar* toolbar = Current();
    const int row = m_buttonList->currentRow();
    if (!toolbar || row < 0)
        return;
    QList<QAction*> buttons = Buttons(toolbar);
    buttons.removeAt(row);
    SetButtons(toolbar, buttons);
    ShowButtons();
    m_buttonList->setCurrentRow(std::min(row, m_buttonList->count() - 1));
}

void CToolbarCustomizeDlg::Move(int step)
{
    QToolBar* toolbar = Current();
    const int row = m_buttonList->currentRow();
    QList<QAction*> buttons = toolbar ? Buttons(toolbar) : QList<QAction*>();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= buttons.size())
        return;
    buttons.swapItemsAt(row, to);
    SetButtons(toolbar, buttons);
    ShowButtons();
    m_buttonList->setCurrentRow(to);
}
