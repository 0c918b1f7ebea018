#include "ProgressDisplay.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace
{

constexpr std::chrono::milliseconds kTerminalPeriod{250};
constexpr std::chrono::seconds kPlainPeriod{2};

} // namespace

CProgressDisplay::CProgressDisplay(ProgressMode mode, bool terminal, std::FILE* out)
    : m_mode(mode), m_terminal(terminal), m_out(out)
{
}

void CProgressDisplay::Update(const JobProgress& p)
{
    const Clock::time_point now = Clock::now();
    switch (m_mode) {
    case ProgressMode::None:
        return;
    case ProgressMode::Json:
        PrintJson(p);
        return;
    case ProgressMode::Text:
        break;
    }
    if (m_terminal) {
        const bool known = m_live.count(p.job) != 0;
        m_live[p.job] = RunningLine(p);
        if (known && now - m_lastDraw < kTerminalPeriod)
            return;
        m_lastDraw = now;
        Redraw({});
        return;
    }
    const auto last = m_lastPlain.find(p.job);
    if (last != m_lastPlain.end() && now - last->second < kPlainPeriod)
        return;
    m_lastPlain[p.job] = now;
    Print({RunningLine(p)});
}

void CProgressDisplay::Finish(const JobProgress& p)
{
    m_live.erase(p.job);
    m_lastPlain.erase(p.job);
    switch (m_mode) {
    case ProgressMode::None:
        return;
    case ProgressMode::Json:
        PrintJson(p);
        return;
    case ProgressMode::Text:
        Print(OutcomeLines(p));
        return;
    }
}

void CProgressDisplay::PrintJson(const JobProgress& p)
{
    std::fputs(ToJsonLine(p).constData(), m_out);
    std::fflush(m_out);
}

void CProgressDisplay::Message(const QString& line)
{
    if (m_mode != ProgressMode::Json)
        Print({line});
}

void CProgressDisplay::Warning(const QString& line)
{
    if (m_mode != ProgressMode::Json) {
        Print({line});
        return;
    }
    std::fputs(QJsonDocument(QJsonObject{{QStringLiteral("warning"), line}}).toJson(QJsonDocument::Compact) +
                   '\n',
               m_out);
    std::fflush(m_out);
}

void CProgressDisplay::Print(const QStringList& lines)
{
    if (m_terminal) {
        Redraw(lines);
        return;
    }
    for (const QString& line : lines)
        std::fprintf(m_out, "%s\n", line.toLocal8Bit().constData());
    std::fflush(m_out);
}

void CProgressDisplay::Redraw(const QStringList& above)
{
    if (m_drawn > 0)
        std::fprintf(m_out, "\033[%dA", m_drawn);
    for (const QString& line : above)
        std::fprintf(m_out, "\r\033[K%s\n", line.toLocal8Bit().constData());
    for (const auto& [job, line] : m_live)
        std::fprintf(m_out, "\r\033[K%s\n", line.toLocal8Bit().constData());
    std::fputs("\033[J", m_out);
    m_drawn = static_cast<int>(m_live.size());
    std::fflush(m_out);
}
