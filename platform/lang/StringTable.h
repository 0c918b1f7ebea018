// The parsed form of the string files (see resources/strings/README.txt). Kept apart from the
// language rule so that the file format can be checked on its own. Not thread-safe; the shared
// table in Lang.cpp is built once under a lock.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class CStringTable
{
  public:
    // Adds the entries of one file's text. Malformed lines are recorded in Problems(); an id that
    // is already present keeps its first text and is recorded as a duplicate.
    void AddFile(const QString& name, const QString& text);

    // Every "*.txt" file below the resource folder, in name order.
    void AddResourceFolder(const QString& folder);

    bool Contains(int id) const { return m_texts.contains(id); }
    QString Text(int id) const { return m_texts.value(id); }
    QList<int> Ids() const { return m_texts.keys(); }
    const QStringList& Problems() const { return m_problems; }

    // Resolves \n, \t and \\ in a stored text.
    static QString Unescape(const QString& text);

  private:
    QHash<int, QString> m_texts;
    QStringList m_problems;
};
