// CHWndList: a list of top-level windows, filled by an add operation that suits a window
// enumeration callback. It holds guarded pointers: a window closed later reads as null. UI thread.
#pragma once

#include "wintypes.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class CHWndList
{
  public:
    // The callback form: list is a CHWndList*; always continues (TRUE).
    static BOOL Add(QWidget* window, void* list);
    // Calls callback for every top-level widget of the application, in its order, until it
    // returns FALSE.
    static void EnumWindows(BOOL (*callback)(QWidget*, void*), void* context);

    void Append(QWidget* window) { m_windows.append(window); }
    int GetSize() const { return static_cast<int>(m_windows.size()); }
    QWidget* GetAt(int index) const { return m_windows.value(index); }
    void RemoveAll() { m_windows.clear(); }

  private:
    QList<QPointer<QWidget>> m_windows;
};
