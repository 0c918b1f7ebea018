#include "FrameTables.h"

#include <QFile>
#include <QStringList>

namespace
{

QString ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void Fail(QString* error, int line, const QString& reason)
{
    if (error && error->isEmpty())
        *error = QStringLiteral("line %1: %2").arg(line).arg(reason);
}

// Reads a quoted text starting at pos (the opening quote); moves pos past the closing quote.
bool ReadQuoted(const QString& line, qsizetype& pos, QString& out)
{
    if (pos >= line.size() || line[pos] != u'"')
        return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            ++pos;
            return true;
        }
        if (c == u'\\' && pos + 1 < line.size()) {
            const QChar next = line[++pos];
            out += next == u't' ? QChar(u'\t') : next;
            continue;
        }
        out += c;
    }
    return false;
}

} // namespace

std::vector<CMenuNode> ParseMenuTable(const QString& text, QString* error)
{
    std::vector<CMenuNode> top;
    std::vector<CMenuNode> open; // the popups being filled, innermost last
    const QStringList lines = text.split(u'\n');
    auto add = [&](CMenuNode node) {
        if (open.empty())
            top.push_back(std::move(node));
        else
            open.back().children.push_back(std::move(node));
    };
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        const int lineNo = static_cast<int>(n + 1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line == QStringLiteral("SEPARATOR")) {
            CMenuNode node;
            node.kind = CMenuNode::Kind::Separator;
            add(std::move(node));
        } else if (line == QStringLiteral("END")) {
            if (open.empty()) {
                Fail(error, lineNo, QStringLiteral("END without POPUP"));
                return top;
            }
            CMenuNode done = std::move(open.back());
            open.pop_back();
            add(std::move(done));
        } else if (line.startsWith(QStringLiteral("POPUP "))) {
            CMenuNode node;
            node.kind = CMenuNode::Kind::Popup;
            qsizetype pos = 6;
            if (!ReadQuoted(line, pos, node.text)) {
                Fail(error, lineNo, QStringLiteral("POPUP needs a quoted text"));
                return top;
            }
            const QString rest = line.mid(pos).trimmed();
            node.rightAligned = rest == QStringLiteral("RIGHT");
            if (!rest.isEmpty() && !node.rightAligned) {
                Fail(error, lineNo, QStringLiteral("unknown option ") + rest);
                return top;
            }
            if (node.rightAligned && !open.empty()) {
                Fail(error, lineNo, QStringLiteral("RIGHT only on a top-level popup"));
                return top;
            }
            open.push_back(std::move(node));
        } else if (line.startsWith(QStringLiteral("MENUITEM "))) {
            CMenuNode node;
            const qsizetype quote = line.indexOf(u'"');
            bool ok = false;
            node.id = quote > 0 ? line.mid(9, quote - 9).trimmed().toInt(&ok) : 0;
            qsizetype pos = quote;
            if (!ok || node.id <= 0 || !ReadQuoted(line, pos, node.text)) {
                Fail(error, lineNo, QStringLiteral("MENUITEM needs an id and a quoted text"));
                return top;
            }
            add(std::move(node));
        } else {
            Fail(error, lineNo, QStringLiteral("unknown line"));
            return top;
        }
    }
    if (!open.empty())
        Fail(error, static_cast<int>(lines.size()), QStringLiteral("POPUP without END"));
    return top;
}

std::vector<CAccelerator> ParseAcceleratorTable(const QString& text, QString* error)
{
    std::vector<CAccelerator> table;
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        const int id = parts.size() == 2 ? parts[1].toInt(&ok) : 0;
        const QKeySequence key =
            parts.size() == 2 ? QKeySequence(parts[0], QKeySequence::PortableText) : QKeySequence();
        if (!ok || id <= 0 || key.isEmpty()) {
            Fail(error, static_cast<int>(n + 1), QStringLiteral("not \"<key> <id>\""));
            continue;
        }
        table.push_back({key, id});
    }
    return table;
}

std::vector<int> ParseToolbarTable(const QString& text, QString* error)
{
    std::vector<int> buttons;
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line == QStringLiteral("SEPARATOR")) {
            buttons.push_back(0);
            continue;
        }
        bool ok = false;
        const int id = line.toInt(&ok);
        if (!ok || id <= 0) {
            Fail(error, static_cast<int>(n + 1), QStringLiteral("not an id"));
            continue;
        }
        buttons.push_back(id);
    }
    return buttons;
}

std::vector<CMenuNode> LoadMenuResource(int menuId)
{
    if (menuId != 128 && menuId != 129 && menuId != 140 && menuId != 141)
        return {};
    return ParseMenuTable(ReadResource(QStringLiteral(":/frame/menu%1.txt").arg(menuId)));
}

std::vector<CAccelerator> LoadAcceleratorResource(int tableId)
{
    if (tableId != 128)
        return {};
    return ParseAcceleratorTable(ReadResource(QStringLiteral(":/frame/accel128.txt")));
}

std::vector<int> LoadToolbarResource(int toolbarId)
{
    if (toolbarId != 128)
        return {};
    return ParseToolbarTable(ReadResource(QStringLiteral(":/frame/toolbar128.txt")));
}
