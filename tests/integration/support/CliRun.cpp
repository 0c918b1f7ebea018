#include "CliRun.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::vector<std::string> CliArgv(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{VISTREL_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

CliRun RunCli(const TempFolder& temp, const std::vector<std::string>& args, const fs::path& folder)
{
    CliProcess process(CliArgv(args), (folder.empty() ? temp.Path() : folder).string(),
                       FreshFolders(temp.Path()));
    CliRun run;
    run.output = process.ReadAll();
    EXPECT_TRUE(process.Ended()) << "the output never ended:\n" << run.output;
    run.status = process.Wait();
    return run;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            nl = text.size();
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

QJsonObject JsonLine(const std::string& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    EXPECT_TRUE(document.isObject()) << line;
    return document.object();
}

std::map<std::string, std::pair<std::string, fs::file_time_type>>
Snapshot(const fs::path& folder, const std::vector<std::string>& prefixes)
{
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const std::string& name : FilesIn(folder))
        for (const std::string& prefix : prefixes)
            if (name.rfind(prefix, 0) == 0 && fs::is_regular_file(folder / name)) {
                std::ifstream in(folder / name, std::ios::binary);
                files[name] = {std::string(std::istreambuf_iterator<char>(in), {}),
                               fs::last_write_time(folder / name)};
                break;
            }
    return files;
}
