#include "RecentFileList.h"

#include "AppProfile.h"

#include <string>

namespace
{
const char* const kSection = "Recent File List";

std::string KeyOf(int index)
{
    return "File" + std::to_string(index + 1);
}
} // namespace

void CRecentFileList::Load()
{
    m_paths.clear();
    for (int i = 0; i < kSize; ++i) {
        const QString path = QString::fromStdString(GetProfileString(kSection, KeyOf(i), ""));
        if (!path.isEmpty() && !m_paths.contains(path))
            m_paths << path;
    }
}

void CRecentFileList::Add(const QString& path)
{
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > kSize)
        m_paths.removeLast();
    Save();
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= m_paths.size())
        return;
    m_paths.removeAt(index);
    Save();
}

void CRecentFileList::Save() const
{
    std::vector<CProfileValue> values;
    for (int i = 0; i < kSize; ++i)
        values.push_back({kSection, KeyOf(i), i < m_paths.size() ? m_paths[i].toStdString() : std::string()});
    WriteProfileValues(values);
}
