#include "CommandRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path CallFile(const fs::path& calls, int n, const char* extension)
{
    return calls / (std::to_string(n) + extension);
}

} // namespace

CCommandRecorder::CCommandRecorder(const fs::path& folder, const std::string& name, const std::string& tail)
    : m_calls(folder / (name + ".calls")), m_script(folder / name)
{
    fs::create_directories(m_calls);
    const std::string calls = "'" + m_calls.string() + "'";
    // N counts the calls before this one; NUL separates the arguments and the variables.
    std::ofstream(m_script) << "#!/bin/sh\n"
                            << "n=$(ls " << calls << " | grep -c args)\n"
                            << "printf '%s\\0' \"$@\" > " << calls << "/$n.args\n"
                            << "env -0 > " << calls << "/$n.env\n"
                            << "[ -z \"$VISTREL_OUTPUTS_FILE\" ] || cp \"$VISTREL_OUTPUTS_FILE\" " << calls
                            << "/$n.outputs\n"
                            << tail << "\n";
    fs::permissions(m_script, fs::perms::owner_all);
}

std::vector<RecordedCall> CCommandRecorder::Calls() const
{
    std::vector<RecordedCall> calls;
    for (int n = 0; fs::exists(CallFile(m_calls, n, ".args")); ++n) {
        RecordedCall call;
        call.args = Split(Read(CallFile(m_calls, n, ".args")), '\0');
        for (const std::string& entry : Split(Read(CallFile(m_calls, n, ".env")), '\0'))
            if (entry.rfind("VISTREL_", 0) == 0)
                call.env[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
        call.outputsFile = Split(Read(CallFile(m_calls, n, ".outputs")), '\n');
        calls.push_back(call);
    }
    return calls;
}

std::vector<std::string> ListedOutputs(const RecordedCall& call)
{
    std::vector<std::string> numbered;
    const int count = std::stoi(call.env.at("VISTREL_OUTPUT_COUNT"));
    for (int i = 1; i <= count; ++i)
        numbered.push_back(call.env.at("VISTREL_OUTPUT_" + std::to_string(i)));
    EXPECT_EQ(call.env.count("VISTREL_OUTPUT_" + std::to_string(count + 1)), 0u);
    const std::string joined = call.env.at("VISTREL_OUTPUTS");
    EXPECT_EQ(joined.empty() ? std::vector<std::string>() : Split(joined, '\n'), numbered);
    EXPECT_EQ(call.outputsFile, numbered);
    return numbered;
}
