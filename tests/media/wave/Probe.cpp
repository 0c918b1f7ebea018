#include "Probe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

std::string RunCommand(const std::string& command)
{
    std::string out;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

std::map<std::string, std::string> ProbeStream(const std::string& file, const std::string& stream,
                                               const std::string& entries)
{
    const std::string cmd = "ffprobe -v error -select_streams " + stream +
                            " -show_entries stream=" + entries + " -of default=noprint_wrappers=1 '" + file +
                            "' 2>/dev/null";
    std::map<std::string, std::string> values;
    std::istringstream lines(RunCommand(cmd));
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && !values.count(line.substr(0, eq)))
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

std::vector<std::string> ProbePacketFlags(const std::string& file, const std::string& stream)
{
    const std::string cmd = "ffprobe -v error -select_streams " + stream +
                            " -show_entries packet=flags -of csv=p=0 '" + file + "' 2>/dev/null";
    std::vector<std::string> flags;
    std::istringstream lines(RunCommand(cmd));
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty())
            flags.push_back(line);
    return flags;
}

long long ProbeStreamEnd(const std::string& file, const std::string& stream)
{
    const std::string cmd = "ffprobe -v error -select_streams " + stream +
                            " -show_entries packet=pts,duration -of csv=p=0 '" + file + "' 2>/dev/null";
    long long end = -1;
    std::istringstream lines(RunCommand(cmd));
    std::string line;
    while (std::getline(lines, line)) {
        const auto comma = line.find(',');
        if (comma == std::string::npos)
            continue;
        try {
            const long long e = std::stoll(line.substr(0, comma)) + std::stoll(line.substr(comma + 1));
            end = e > end ? e : end;
        } catch (const std::exception&) {
        }
    }
    return end;
}

double ProbeStreamEndSeconds(const std::string& file, const std::string& stream)
{
    const auto tb = ProbeStream(file, stream, "time_base");
    const auto it = tb.find("time_base");
    const long long end = ProbeStreamEnd(file, stream);
    if (it == tb.end() || end < 0)
        return -1;
    const auto slash = it->second.find('/');
    if (slash == std::string::npos)
        return -1;
    return double(end) * std::stod(it->second.substr(0, slash)) / std::stod(it->second.substr(slash + 1));
}

std::string TestFolder()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    const std::filesystem::path dir = std::filesystem::path(VISTREL_TEST_TMP) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
