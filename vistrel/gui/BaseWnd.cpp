#include "BaseWnd.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

CBaseWnd::CBaseWnd() = default;

CBaseWnd::~CBaseWnd() = default;

void CBaseWnd::CreateChild(QWidget* parent, Qt::WindowFlags flags)
{
    m_owner = parent;
    m_child = true;
    setParent(parent, flags);
    setWindowIcon(QApplication::windowIcon());
}

void CBaseWnd::CreatePopup(QWidget* owner, Qt::WindowFlags flags)
{
    m_owner = owner;
    m_child = false;
    setParent(nullptr, flags | Qt::Window);
    // An owned window never keeps the program running: closing the main window ends it whatever
    // such windows are open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowIcon(QApplication::windowIcon());
}

void CBaseWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        QWidget* target = m_child && m_owner ? m_owner->window() : window();
        if (QWindow* handle = target->windowHandle()) {
            handle->startSystemMove();
            return;
        }
    }
    QWidget::mouseMoveEvent(event);
}
