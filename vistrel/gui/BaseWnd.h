// CBaseWnd: a small window base of the program. It keeps its owner and whether it is a child, shows
// the application icon, and lets the user drag the window by any point with the left button (a
// child moves its owner's window). UI thread only.
#pragma once

#include <QWidget>

class CBaseWnd : public QWidget
{
    Q_OBJECT
  public:
    CBaseWnd();
    ~CBaseWnd() override;

    // A child window of parent.
    void CreateChild(QWidget* parent, Qt::WindowFlags flags = {});
    // A top-level window with no parent, remembering owner; it does not hold the program open.
    void CreatePopup(QWidget* owner, Qt::WindowFlags flags = Qt::Window);

    QWidget* Owner() const { return m_owner; }
    bool IsChild() const { return m_child; }

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QWidget* m_owner = nullptr;
    bool m_child = false;
};
