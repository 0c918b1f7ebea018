// Helpers that drive dialogs as a user would: typing into edits, dropping files, and answering the
// next modal window (a message box, a file dialog, a nested dialog) from inside a running exec().
#pragma once

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace driver
{

// Replaces the edit's text by typing, one key at a time.
inline void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline void Type(QAbstractSpinBox* spin, const QString& text)
{
    Type(spin->findChild<QLineEdit*>(), text);
}

inline QString Text(QAbstractSpinBox* spin)
{
    return spin->findChild<QLineEdit*>()->text();
}

// Chooses path in a file dialog as a user does, by typing it into the file name edit of the active
// dialog, and closes it with OK once the dialog gives the path back. The dialog is made active first:
// selectFile() leaves the name edit alone while it has the focus, so whether the dialog had been
// activated yet decided whether it took the path. The dialog's own accept() checks the name again on
// its file model and, when that lags, opens a nested message box nobody answers; ending the dialog
// directly keeps the suite from hanging, and the caller still reads what the dialog selected.
inline void AcceptPath(QFileDialog* files, const QString& path)
{
    files->activateWindow();
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!QTest::qWaitForWindowActive(files) || !name) {
        static_cast<QDialog*>(files)->done(QDialog::Rejected);
        return;
    }
    name->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    // The whole name in one key event, as an input method delivers it: typed letter by letter, every
    // prefix that names a folder would stay selected in the list while the completer holds the focus.
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, path, Qt::NoModifier);
    static_cast<QDialog*>(files)->done(files->selectedFiles().value(0) == path ? QDialog::Accepted
                                                                               : QDialog::Rejected);
}

// Runs answer on the next modal window other than skip once it is shown (polling, up to 5 s), then
// lets the caller's exec() continue. Returns a flag set once answered.
inline std::shared_ptr<bool> AnswerNextModal(std::function<void(QWidget*)> answer, QWidget* skip = nullptr)
{
    auto done = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, skip, done, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != skip && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *done = true;
            answer(modal);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
    return done;
}

// Drops local files onto a widget, as the file manager does.
inline void DropFiles(QWidget* target, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(target)->event(&drop); // past the drag manager
}

// Closes the next message box (OK) and reports that it was shown.
inline std::shared_ptr<bool> DismissNextMessageBox(QWidget* skip = nullptr)
{
    return AnswerNextModal(
        [](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->accept();
            else
                modal->close();
        },
        skip);
}

} // namespace driver
