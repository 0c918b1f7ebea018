#include "CommandLineInfo.h"

#include <cstdio>

#ifndef VISTREL_VERSION_TEXT
#define VISTREL_VERSION_TEXT "0"
#endif

namespace
{

const char* const kBatchOptions =
    "  --jobs N           run up to N projects at once, each in its own process, numbered as in\n"
    "                     one batch; every running job shows its progress\n"
    "  --threads N        threads that write a project's files (default: one per core); 1 writes\n"
    "                     every file on the decoding thread. The files are the same either way\n"
    "  --to mp4|mkv       the arguments are sources: each becomes one MP4 or Matroska file (H.264\n"
    "                     or HEVC, AAC) with the stored MP4 settings, numbered as in a batch;\n"
    "                     VTS_xx_1.VOB takes the rest of its split VOB series along\n"
    "  --out DIR          output folder for this run (the stored setting is kept)\n"
    "  --images LIST      also write image files: any of jpg,bmp,tif,png\n"
    "  --interval N       image output interval for this run\n"
    "  --video none       write no AVI, WMV or MP4 file: image files only (JPEG unless --images says\n"
    "                     otherwise)\n"
    "  --progress FORM    text (the default: on a terminal one line per job, rewritten in place;\n"
    "                     otherwise plain lines), json (one JSON object per line on stderr: job,\n"
    "                     project, pictures, total, fps, elapsed, remaining, state, outputs,\n"
    "                     images, files (every file written, in a closing record), and error,\n"
    "                     message, cause for a failure; a failed end command is {\"warning\": ...})\n"
    "                     or none\n"
    "  --quiet            the same as --progress none\n"
    "  --log-program      also send the error lines to the log program (Quillet)\n"
    "  --no-log-program   error lines to stderr only (the default)\n"
    "  --first-number N   batch number of the first project (default 1)\n"
    "  --on-done CMD      run CMD after each project (see End commands below)\n"
    "  --on-batch-done CMD  run CMD once when the batch ends\n"
    "  --resume           run the last batch again where it stopped when it did not finish (power\n"
    "                     cut, killed, stopped by a signal): finished projects are skipped, the\n"
    "                     interrupted one and the rest run under their first batch numbers with\n"
    "                     the first run's output options; only --jobs, --threads, --progress,\n"
    "                     --log-program and the end commands may go with it. With --shard the whole command "
    "line\n"
    "                     is given again: the shard's units not yet done run, those that failed\n"
    "                     before stay failed\n"
    "  --no-journal       keep no journal for this batch (it cannot be resumed)\n"
    "  --shard K/N        run only the units (one per project, numbered by their place) whose\n"
    "                     place is K modulo N, as worker K of N of a job engine; needs --out DIR,\n"
    "                     which the workers share: each unit is written into DIR/.vistrel and its\n"
    "                     files renamed into DIR when it finished, and each shard keeps its journal\n"
    "                     there. Units whose image files take the same names go to one shard\n"
    "  --shard auto       K and N from SLURM_ARRAY_TASK_ID and SLURM_ARRAY_TASK_COUNT (an array\n"
    "                     numbered from 0), or JOB_COMPLETION_INDEX with --shard-count N\n"
    "  --shard-count N    the N of --shard auto\n"
    "  --force            with --shard: redo units that finished before (left alone otherwise)\n"

    "  --plan             print the units with their numbers, the files each will write and an\n"
    "                     estimate of its pictures (with --shard or --shard-count, its shard)\n"
    "  --status DIR       the journals of the shards in DIR as one table: done, running, failed,\n"
    "                     not started\n"
    "  --json             --plan and --status as one JSON object a line on stdout\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Each finished project is followed by the files it wrote: every AVI, WMV, MP4 or Matroska path,\n"
    "and per type of image file the count with the first and the last path. A failed project names\n"
    "its error number and, where one is at fault, the project file, source file or output folder\n"
    "with the system's reason. Relative paths are taken from the working folder, which the program\n"
    "never changes.\n"
    "SIGINT (Ctrl+C) or SIGTERM stops the running project at its next picture, closing its files so\n"
    "they play, and skips the rest.\n"
    "Every batch is recorded as it goes in $XDG_STATE_HOME/vistrel/batch-journal.json (default\n"
    "~/.local/state/vistrel/), which --resume continues. A shard's SIGTERM (Slurm's scancel, the end\n"
    "of a time limit) closes the running unit's files, drops them and leaves the unit running in the\n"
    "shard's journal, for the next run of the shard (--resume, a requeue) to redo.\n"
    "Threads default to SLURM_CPUS_PER_TASK when it is set.\n"
    "\n"
    "End commands: CMD is split at spaces into a program and its arguments, double quotes grouping\n"
    "words (three quotes inside them are one quote), and run without a shell: single quotes, $,\n"
    "$(...), ; and | reach the program as they stand. The batch waits for it. It inherits the\n"
    "environment plus:\n"
    "  after a project (--on-done; also with --jobs, --shard and --to):\n"
    "    VISTREL_STATUS        done, failed or interrupted\n"
    "    VISTREL_ERROR         the error number, 0 unless failed\n"
    "    VISTREL_PROJECT       the project file\n"
    "    VISTREL_OUTPUT_COUNT  the files it wrote; VISTREL_OUTPUT_1 ... VISTREL_OUTPUT_<count> each\n"
    "                          of them (video files first, then every image file)\n"
    "    VISTREL_OUTPUTS       the same paths, one a line\n"
    "    VISTREL_OUTPUTS_FILE  a file of those lines, removed when the command ends; the two above\n"
    "                          are left out when the paths take more than 64 KiB\n"
    "  when the batch ends (--on-batch-done):\n"
    "    VISTREL_STATUS        done, failed or interrupted\n"
    "    VISTREL_DONE_COUNT, VISTREL_FAILED_COUNT  the projects that succeeded and failed\n"
    "    VISTREL_EXIT_STATUS   the batch's exit status\n"
    "A command that cannot start, exits with a status other than 0 or is killed is reported once on\n"
    "stderr (and to the log program with --log-program); the batch's exit status stays as it is.\n"
    "\n"
    "Exit status:\n"
    "  0        every project succeeded\n"
    "  1        at least one project failed (a shard: one of its units failed, now or before\n"
    "           with --resume; --status: some unit is not done)\n"
    "  2        usage error\n"
    "  3        nothing to resume: --resume found no unfinished batch of the command line's (or\n"
    "           the last one is still running); --status: no shard's journal in DIR\n"
    "  130/143  interrupted by SIGINT/SIGTERM\n";

} // namespace

bool IsInfoCommandLine(const QStringList& args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("--version"));
}

int RunInfoCommandLine(const QStringList& args, CommandLineProgram program)
{
    const char* name = program == CommandLineProgram::Desktop ? "vistrel" : "vistrel-cli";
    if (!args.contains(QStringLiteral("--help"))) {
        std::printf("%s %s\n", name, VISTREL_VERSION_TEXT);
        return 0;
    }
    if (program == CommandLineProgram::Desktop)
        std::printf("usage: vistrel [FILE]\n"
                    "       vistrel --batch [options] PROJECT.ini...\n\n"
                    "Opens FILE (an MPEG-2 program stream or VOB file) in the main window, or with --batch\n"
                    "runs project files without a window, as vistrel-cli does.\n\n");
    else
        std::printf(
            "usage: vistrel-cli [options] PROJECT.ini...\n"
            "       vistrel-cli --resume [--jobs N] [--threads N] [--progress FORM] [--log-program]\n"
            "                   [--on-done CMD] [--on-batch-done CMD]\n"
            "       vistrel-cli --to mp4|mkv [options] SOURCE...\n"
            "       vistrel-cli --shard K/N|auto [--resume|--force] --out DIR [options] PROJECT.ini...\n"
            "       vistrel-cli --plan [--json] [options] PROJECT.ini...\n"
            "       vistrel-cli --status DIR [--json]\n\n"
            "Runs project files without a window, one after another, as the batch dialog does.\n\n");
    std::printf("Options:\n%s", kBatchOptions);
    return 0;
}
