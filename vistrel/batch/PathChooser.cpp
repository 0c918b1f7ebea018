#include "PathChooser.h"

#include "Lang.h"
#include "SourceFilter.h"

#include <QFileDialog>

QStringList QtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            if (p == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            for (const QString& variant : {p.toLower(), p.toUpper()})
                if (!patterns.contains(variant))
                    patterns << variant;
        }
        if (!parts[i].isEmpty())
            result << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

QString Mpeg2SourceFilter()
{
    return QString::fromWCharArray(kMpeg2SourceFilter) +
           LangText("すべてのファイル  (*.*)|*.*|", "all (*.*)|*.*|");
}

QStringList CQtPathChooser::OpenFiles(QWidget* parent, const QString& filter)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(QtNameFilters(filter));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString CQtPathChooser::BrowseFolder(QWidget* parent, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, QString(), start);
}

IPathChooser& DefaultPathChooser()
{
    static CQtPathChooser chooser;
    return chooser;
}
