// The files a source stands for when it opens: a split VOB series continues from a file whose stem
// ends in a digit 1 to 8 to the file with the next digit, as long as that file exists, in whatever
// letter case the file system has it (the opened name's case first, then an upper-case extension,
// then any case); VTS_01_1.VOB is followed by VTS_01_2.VOB and so on up to the stem ending in 9. A
// stem ending in 0 or a non-digit stands for itself alone. Vistrel's Open and Plandeck's projects
// list the same files. Any thread may call.
#pragma once

#include <string>
#include <vector>

// A regular file is at path (UTF-8 on disk, whatever the C locale says).
bool IsRegularFile(const std::wstring& path);

// The source and the parts that follow it, in order; empty when no file exists at first.
std::vector<std::wstring> SplitVobSeries(const std::wstring& first);

// The file name is a DVD title's first part, VTS_nn_1.VOB in any letter case.
bool IsFirstTitlePart(const std::wstring& path);

// The sources of the projects a list of sources makes (Plandeck's and vistrel-cli --to's), one entry
// per source in list order. A title's first part brings the parts of its series that follow; a source
// that is one of those parts of another source of the list makes no project (an empty entry), so no
// part is converted twice; any other source, a missing one too, stands for itself alone.
std::vector<std::vector<std::wstring>> ProjectSources(const std::vector<std::wstring>& sources);
