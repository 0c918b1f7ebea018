#include "HelpFiles.h"

#include "Lang.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace
{

QString HelpFolder()
{
    const QString program = QString::fromStdString(ProgramFolder());
    const QString installed =
        QDir::cleanPath(program + QStringLiteral("/" VISTREL_BIN_TO_DATA "/vistrel/help"));
    return QFileInfo::exists(installed) ? installed : program + QStringLiteral("/help");
}

} // namespace

QString HelpIndexPath()
{
    return HelpFolder() +
           (IsJapanese() ? QStringLiteral("/ja/index.html") : QStringLiteral("/en/index.html"));
}

bool OpenHelp(const UrlOpener& open)
{
    const QString path = HelpIndexPath();
    return QFileInfo::exists(path) && open(QUrl::fromLocalFile(path));
}
