// The dialog base: system menu, language, Enter/Esc, closing, dropping, tooltips, fitting texts,
// the owner's visibility and the post-init message.
#include "BaseColorDialog.h"
#include "BaseDialog.h"
#include "ScopedLang.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QUrl>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

class ProbeDialog : public CBaseDialog
{
  public:
    explicit ProbeDialog(QWidget* owner = nullptr, BOOL sysMenu = TRUE, BOOL child = FALSE)
        : CBaseDialog(4242, owner, sysMenu, child)
    {
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        label = new QLabel(QStringLiteral("short"), this);
        label->setProperty("ctrlId", 1001);
        label->setGeometry(10, 10, 20, 12);
        box->move(10, 60);
        resize(300, 120);
    }
    void CloseAllowed(BOOL allowed) { m_bCloseAllowed = allowed; }

    QLabel* label;
    QStringList dropped;
    int updates = 0;
    int postInits = 0;
    int oks = 0;

  protected:
    void OnDropPath(const QString& path) override { dropped << path; }
    BOOL UpdateData(BOOL save) override
    {
        updates += save ? 1 : 0;
        return TRUE;
    }
    void OnPostInit() override { ++postInits; }
    void OnOK() override { ++oks; }
};

QStringList MenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST(BaseDialog, SystemMenuStartsWithHelpAndAboutInEachLanguage)
{
    for (bool japanese : {false, true}) {
        ScopedLang lang(japanese);
        ProbeDialog dialog;
        dialog.InitDialog();
        ASSERT_NE(dialog.SystemMenu(), nullptr);
        const QStringList texts = MenuTexts(dialog.SystemMenu());
        ASSERT_GE(texts.size(), 3);
        EXPECT_EQ(texts[0], QStringLiteral("Help\tF1"));
        EXPECT_EQ(texts[1],
                  japanese ? QStringLiteral("バージョン情報...\tF10") : QStringLiteral("About...\tF10"));
        EXPECT_EQ(texts[2], QStringLiteral("-"));
    }
    ProbeDialog plain(nullptr, FALSE);
    plain.InitDialog();
    EXPECT_EQ(plain.SystemMenu(), nullptr);
}

TEST(BaseDialog, SystemMenuCommandsGoToTheApplication)
{
    QList<int> received;
    CBaseDialog::SetAppCommandHandler([&](int id) { received << id; });
    ProbeDialog dialog;
    dialog.InitDialog();
    dialog.SystemMenu()->actions()[1]->trigger();
    dialog.SystemMenu()->actions()[0]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(received, (QList<int>{CBaseDialog::kAboutCommand, CBaseDialog::kHelpCommand}));
    CBaseDialog::SetAppCommandHandler(nullptr);
}

TEST(BaseDialog, CancelButtonTextFollowsTheLanguage)
{
    for (bool japanese : {false, true}) {
        ScopedLang lang(japanese);
        ProbeDialog dialog;
        dialog.InitDialog();
        const QPushButton* cancel = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
        if (japanese)
            EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
        else
            EXPECT_NE(cancel->text(), QStringLiteral("キャンセル"));
    }
}

TEST(BaseDialog, EnterAndEscapeLeaveTheDialogOpen)
{
    ProbeDialog dialog;
    dialog.show();
    dialog.reject();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.oks, 1);
}

TEST(BaseDialog, ClosingReadsTheDataAndEndsWithCancelUnlessForbidden)
{
    ProbeDialog dialog;
    dialog.setResult(99);
    dialog.show();
    dialog.CloseAllowed(FALSE);
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.updates, 0);
    dialog.CloseAllowed(TRUE);
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.updates, 1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(BaseDialog, DroppedFilesArriveOnceEachInOrder)
{
    ProbeDialog dialog;
    dialog.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/a/one.vob")), QUrl(QStringLiteral("https://x/y")),
                  QUrl::fromLocalFile(QStringLiteral("/b/two three.ini"))});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject&>(dialog).event(&drop); // past the drag manager
    EXPECT_EQ(dialog.dropped,
              (QStringList{QStringLiteral("/a/one.vob"), QStringLiteral("/b/two three.ini")}));
}

TEST(BaseDialog, ATooltipShowsTheControlsOwnText)
{
    ProbeDialog dialog;
    dialog.show();
    dialog.label->setText(QStringLiteral("A label cut off by its size"));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), dialog.label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(dialog.label, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("A label cut off by its size"));
    QToolTip::hideText();
}

TEST(BaseDialog, SetItemTextFitsTheTextButStaysInsideTheDialog)
{
    ProbeDialog dialog;
    dialog.show();
    const QString text = QStringLiteral("Wider text");
    dialog.SetItemText(1001, text, TRUE);
    const QSize size = QFontMetrics(dialog.label->font()).size(0, text);
    EXPECT_EQ(dialog.label->text(), text);
    EXPECT_EQ(dialog.label->width(), size.width() + 7);
    EXPECT_EQ(dialog.label->height(), std::max(12, size.height()));
    dialog.SetItemText(1001, QString(400, u'W'), TRUE);
    EXPECT_EQ(dialog.label->geometry().right() + 1, dialog.width());
    dialog.SetItemText(1001, QStringLiteral("x"), FALSE);
    EXPECT_EQ(dialog.label->geometry().right() + 1, dialog.width()); // no fit: size kept
    dialog.SetItemText(9999, text, TRUE);                            // no such control: nothing
}

TEST(BaseDialog, TheOwnerHidesWhenTheSizeIsZeroExceptInChildMode)
{
    QWidget owner;
    owner.show();
    ProbeDialog dialog(&owner);
    dialog.OnSizeOwner(CBaseDialog::kSizeMinimized, 0, 0);
    EXPECT_FALSE(owner.isVisible());
    dialog.OnSizeOwner(CBaseDialog::kSizeRestored, 200, 100);
    EXPECT_TRUE(owner.isVisible());
    ProbeDialog child(&owner, TRUE, TRUE);
    child.OnSizeOwner(CBaseDialog::kSizeMinimized, 0, 0);
    EXPECT_TRUE(owner.isVisible());
}

TEST(BaseDialog, InitialisationPostsItsMessageOnce)
{
    ProbeDialog dialog;
    dialog.show();
    dialog.hide();
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.postInits, 1);
}

TEST(BaseDialog, ChildModeEmbedsWithoutFrame)
{
    QWidget parent;
    ProbeDialog child(&parent, TRUE, TRUE);
    ASSERT_TRUE(child.CreateModeless(&parent));
    EXPECT_FALSE(child.isWindow());
    EXPECT_EQ(child.parentWidget(), &parent);
}

TEST(BaseDialog, TrayTipIsCutTo127Characters)
{
    ProbeDialog dialog;
    dialog.AddTrayIcon(1234, QString(200, u't'), QIcon());
    ASSERT_NE(dialog.TrayIcon(), nullptr);
    EXPECT_EQ(dialog.TrayIcon()->toolTip().size(), 127);
    dialog.RemoveTrayIcon();
    EXPECT_EQ(dialog.TrayIcon(), nullptr);
}

TEST(BaseColorDialog, BackgroundAndLabelsTakeTheColours)
{
    CBaseColorDialog dialog(1, nullptr, QColor(255, 255, 255), QColor(10, 20, 30));
    auto* label = new QLabel(QStringLiteral("text"), &dialog);
    dialog.InitDialog();
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(10, 20, 30));
    EXPECT_FALSE(label->autoFillBackground());
}

} // namespace
