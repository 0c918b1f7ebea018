#include "DragListBoxEx.h"

#include "ExtTitleTip.h"

#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QUrl>

namespace
{

// Draws the striped rows and gives every row the list's horizontal extent.
class CStripeDelegate : public QStyledItemDelegate
{
  public:
    explicit CStripeDelegate(CDragListBoxEx* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, CDragListBoxEx::RowColor(index.row(), selected));
        painter->setPen(Qt::black);
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, index.data().toString());
        if (selected) {
            painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max(m_list->HorizontalExtent(), 1));
        return size;
    }

  private:
    CDragListBoxEx* m_list;
};

} // namespace

CDragListBoxEx::CDragListBoxEx(QWidget* parent) : QListWidget(parent), m_pTitleTip(new CExtTitleTip(this))
{
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setItemDelegate(new CStripeDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setAcceptDrops(true);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(model(), &QAbstractItemModel::rowsMoved, this, [this] { OnItemsChanged(); });
}

CDragListBoxEx::~CDragListBoxEx() = default;

QColor CDragListBoxEx::RowColor(int index, bool selected)
{
    if (selected)
        return QColor(0, 255, 0);
    return index % 2 == 0 ? QColor(220, 231, 245) : QColor(255, 255, 255);
}

int CDragListBoxEx::InsertString(int index, const QString& text)
{
    if (index < 0 || index > count())
        index = count();
    insertItem(index, text);
    UpdateExtent();
    OnItemsChanged();
    return index;
}

int CDragListBoxEx::AddString(const QString& text)
{
    return InsertString(count(), text);
}

int CDragListBoxEx::AddPath(const QString& path)
{
    return AddString(path);
}

void CDragListBoxEx::InsertAtSelection(const QStringList& texts)
{
    int at = GetCurSel();
    for (const QString& text : texts) {
        if (at >= 0)
            InsertString(at++, text);
        else
            AddString(text);
    }
    if (at >= 0)
        SetCurSel(at);
}

void CDragListBoxEx::DeleteSelected()
{
    const int row = currentRow();
    if (row >= 0 && item(row)->isSelected())
        DeleteString(row);
}

int CDragListBoxEx::DeleteString(int index)
{
    if (index < 0 || index >= count())
        return -1;
    delete takeItem(index);
    if (count() > 0)
        SetCurSel(std::min(index, count() - 1));
    UpdateExtent();
    OnItemsChanged();
    return count();
}

void CDragListBoxEx::ResetContent()
{
    clear();
    UpdateExtent();
    OnItemsChanged();
}

void CDragListBoxEx::OnItemsChanged()
{
    emit itemsChanged();
}

void CDragListBoxEx::SetCurSel(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

QString CDragListBoxEx::GetText(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

QStringList CDragListBoxEx::Texts() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << item(i)->text();
    return texts;
}

void CDragListBoxEx::MoveBy(int step)
{
    const int row = currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= count())
        return;
    // The item itself moves, with whatever its owner marked on it besides the text.
    insertItem(to, takeItem(row));
    UpdateExtent();
    // The list scrolls one line with the item, which so keeps its place on the screen.
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + step * (verticalScrollMode() == ScrollPerItem ? 1 : sizeHintForRow(to)));
    SetCurSel(to);
    OnItemsChanged();
}

void CDragListBoxEx::MoveDown()
{
    MoveBy(1);
}

void CDragListBoxEx::MoveUp()
{
    MoveBy(-1);
}

void CDragListBoxEx::UpdateExtent()
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(item(i)->text()));
    m_nExtent = widest + 5;
    doItemsLayout();
}

void CDragListBoxEx::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    QListWidget::dragEnterEvent(event);
}

void CDragListBoxEx::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    QListWidget::dragMoveEvent(event);
}

void CDragListBoxEx::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile())
                AddPath(url.toLocalFile());
        event->acceptProposedAction();
        return;
    }
    QListWidget::dropEvent(event);
}

void CDragListBoxEx::mouseMoveEvent(QMouseEvent* event)
{
    QListWidget::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    m_pTitleTip->Track(point);
    if (m_pTitleTip->isVisible())
        return;
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return;
    QRect itemRect = visualRect(index);
    itemRect.setRight(std::min(itemRect.right(), viewport()->width() - 1));
    m_pTitleTip->Show(itemRect, index.data().toString());
}

void CDragListBoxEx::leaveEvent(QEvent* event)
{
    // The pointer went past the list, possibly over the tip, which lets it through.
    m_pTitleTip->hide();
    QListWidget::leaveEvent(event);
}
