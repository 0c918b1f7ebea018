#include "HelpFiles.h"

#include "Lang.h"
#include "ProgramFolder.h"

#include <QDesktopServices>
#include <QFileInfo>

QString HelpIndexPath()
{
    const QString folder = QString::fromStdString(ProgramFolder());
    return folder + (IsJapanese() ? QStringLiteral("/help/ja/index.html") : QStringLiteral("/help/en/index.html"));
}

bool OpenHelp()
{
    const QString path = HelpIndexPath();
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
