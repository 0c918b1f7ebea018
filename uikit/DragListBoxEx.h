// CDragListBoxEx: a list of texts (usually paths) that takes dropped files, reorders by dragging and
// by MoveUp/MoveDown (the list scrolls one line with the moved item), and draws striped rows: the selected
// row on green (0, 255, 0) with a focus rectangle, other rows light blue (220, 231, 245) at even indexes and
// white at odd ones. A text that does not fit shows in full in a title tip (CExtTitleTip) while the mouse is
// over it. Every operation that changes the items recomputes the horizontal extent (widest text + 5 pixels)
// and emits itemsChanged. UI thread only.
#pragma once

#include <QListWidget>

class CExtTitleTip;

class CDragListBoxEx : public QListWidget
{
    Q_OBJECT
  public:
    explicit CDragListBoxEx(QWidget* parent = nullptr);
    ~CDragListBoxEx() override;

    virtual int InsertString(int index, const QString& text);
    virtual void DeleteSelected();
    virtual int DeleteString(int index);
    virtual void ResetContent();
    virtual int AddString(const QString& text);
    // Called after every change of the items; emits itemsChanged.
    virtual void OnItemsChanged();
    virtual int AddPath(const QString& path);
    // Inserts the texts in order before the selected item and selects the item after them; with no
    // selection they go to the end.
    void InsertAtSelection(const QStringList& texts);
    virtual void MoveDown();
    virtual void MoveUp();
    virtual void UpdateExtent();

    int GetCount() const { return count(); }
    int GetCurSel() const { return currentRow(); }
    void SetCurSel(int index);
    QString GetText(int index) const;
    QStringList Texts() const;
    int HorizontalExtent() const { return m_nExtent; }
    CExtTitleTip* TitleTip() const { return m_pTitleTip; }

    // The colour a row is drawn on.
    static QColor RowColor(int index, bool selected);

  signals:
    void itemsChanged();

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    // Moves the selected item by step places (one up or down), scrolling the list as far.
    void MoveBy(int step);

    CExtTitleTip* m_pTitleTip;
    int m_nExtent = 0;
};
