#include "QuilletWindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStatusBar>

CQuilletWindow::CQuilletWindow(const QString& logPath, QWidget* parent)
    : QMainWindow(parent), m_text(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Quillet"));
    m_text->setReadOnly(true);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setMaximumBlockCount(100000);
    setCentralWidget(m_text);
    statusBar()->showMessage(logPath);
    resize(640, 360);
}

void CQuilletWindow::AddLine(const QString& formatted)
{
    m_text->appendPlainText(formatted);
}
