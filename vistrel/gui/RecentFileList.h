// The recent-file list of the File menu: up to six paths, newest first, kept in the application
// profile, section "Recent File List", keys "File1" to "File6". UI thread only.
#pragma once

#include <QStringList>

class CRecentFileList
{
  public:
    static constexpr int kSize = 6;

    // Loads the stored list.
    void Load();
    // Puts a path first (once), drops the oldest beyond kSize, stores the list.
    void Add(const QString& path);
    // Removes the entry at index and stores the list.
    void Remove(int index);
    const QStringList& Paths() const { return m_paths; }

  private:
    void Save() const;

    QStringList m_paths;
};
