#include "StringTable.h"

#include <QDir>
#include <QFile>

QString CStringTable::Unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[++i];
        if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'\\')
            out += u'\\';
        else {
            out += c;
            out += next;
        }
    }
    return out;
}

void CStringTable::AddFile(const QString& name, const QString& text)
{
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        const int id = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        const QString where = QStringLiteral("%1:%2").arg(name).arg(n + 1);
        if (!ok || id <= 0) {
            m_problems << where + QStringLiteral(": not \"<id><TAB><text>\"");
            continue;
        }
        if (m_texts.contains(id)) {
            m_problems << where + QStringLiteral(": id %1 appears twice").arg(id);
            continue;
        }
        m_texts.insert(id, Unescape(line.mid(tab + 1)));
    }
}

void CStringTable::AddResourceFolder(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& entry : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(entry));
        if (!file.open(QIODevice::ReadOnly)) {
            m_problems << entry + QStringLiteral(": cannot be read");
            continue;
        }
        AddFile(entry, QString::fromUtf8(file.readAll()));
    }
}
