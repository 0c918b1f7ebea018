#include "QuilletLog.h"

#include "ProfileStore.h"

#include <QDir>
#include <QFileInfo>

QString CQuilletLog::DefaultPath()
{
    return QString::fromStdString(UserStateFolder()) + QStringLiteral("/vistrel/quillet.log");
}

QString CQuilletLog::Format(const QDateTime& when, const QString& text)
{
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QString indent(stamp.size() + 2, u' ');
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(u'\n', u'\n' + indent);
    return stamp + QStringLiteral("  ") + body;
}

CQuilletLog::CQuilletLog(const QString& path) : m_path(path), m_file(path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

bool CQuilletLog::Append(const QString& formatted)
{
    if (!m_file.isOpen())
        return false;
    const QByteArray bytes = (formatted + u'\n').toUtf8();
    return m_file.write(bytes) == bytes.size() && m_file.flush();
}
