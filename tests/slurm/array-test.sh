#!/usr/bin/env bash
# The ready-made Slurm script submitted as a 3-task array over 7 projects into one folder; one
# task is cancelled (scancel: SIGTERM, then SIGKILL after KillWait) in the middle of a unit and
# requeued, and resumes its shard. The folder must then hold exactly the files of a single
# vistrel-cli run, the same names and bytes, and --status must report every unit done.
#   array-test.sh VISTREL-CLI SBATCH-SCRIPT FIXTURES
# Slurm's clients find the cluster through SLURM_CONF. Nothing here waits a fixed time: every wait
# polls for a state, within a generous overall limit.
set -euo pipefail
cli=$(realpath "$1") script=$(realpath "$2") fixtures=$(realpath "$3")

if ! squeue -h >/dev/null 2>&1; then
  [ "${VISTREL_REQUIRE_SLURM:-0}" = 1 ] && { echo "FAIL: no Slurm controller answers" >&2; exit 1; }
  echo "no Slurm controller answers (scripts/test.sh starts one): skipped"
  exit 77
fi

work=$(mktemp -d)
job=""
cleanup() {
  [ -n "$job" ] && scancel "$job" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls a command until it succeeds, at most $1 seconds.
wait_for() {
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

# A fresh user's folders; the tasks inherit them (sbatch exports the environment).
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/run \
  XDG_VIDEOS_DIR=$work/videos VISTREL_CLI=$cli
mkdir -m 700 "$work/run" "$work/projects"

# Wizard-style AVI projects (MJPG); the fifth plays 30 s of pictures, the last a split VOB series.
project() {
  local name=$1; shift
  {
    echo "[SRC]"
    local i=0
    for source in "$@"; do printf 'SRC_NAME%03d=%s\n' $i "$source"; i=$((i + 1)); done
    printf '[DST]\nDST_NAME=x.avi\n[AVI]\nAVI_HANDLER=1196444237\nAVI_QUALITY=70\nWAV_COMP=1\n'
  } > "$work/projects/$name"
  projects+=("$work/projects/$name")
}
projects=()
f=$fixtures
project 1.ini "$f/noaudio.mpg"
project 2.ini "$f/lpcm.mpg"
project 3.ini "$f/wide.mpg"
project 4.ini "$f/qcif.mpg"
project 5.ini "$f/dvd/whole.vob" "$f/dvd/whole.vob" "$f/dvd/whole.vob" "$f/dvd/whole.vob" "$f/dvd/whole.vob"
project 6.ini "$f/lateaudio.mpg"
project 7.ini "$f/dvd/VTS_01_1.VOB" "$f/dvd/VTS_01_2.VOB" "$f/dvd/VTS_01_3.VOB"
options=(--images jpg --interval 50)

"$cli" --progress none "${options[@]}" --out "$work/single" "${projects[@]}" || fail "the single run failed"

shared=$work/shared
job=$(sbatch --parsable --array=0-2 --chdir="$work" --job-name="vistrel-test-$$" "$script" \
  --progress json "${options[@]}" --out "$shared" "${projects[@]}")
echo "submitted job array $job"

task_state() { scontrol -o show job "${job}_$1" | grep -o 'JobState=[A-Z_]*' | head -1 | cut -d= -f2; }
task_ended() { case "$(task_state "$1")" in PENDING | RUNNING | CONFIGURING | COMPLETING | SUSPENDED) return 1 ;; esac; }

# Task 1 runs units 2 and 5: it is cancelled once unit 5's AVI file has grown in its folder.
unit5_writing() {
  local f
  for f in "$shared"/.vistrel/part-1-of-3-*/Enc0005_whole.avi; do
    [ -f "$f" ] && [ "$(stat -c %s "$f")" -gt 2000000 ] && return 0
  done
  task_ended 1 && { cat "$work"/vistrel-*_1.log >&2 || true; fail "task 1 ended as $(task_state 1) before unit 5 was seen"; }
  return 1
}
wait_for 600 unit5_writing || fail "unit 5 was never seen being written"
scancel "${job}_1"
wait_for 120 task_ended 1 || fail "task 1 did not end after scancel"
echo "task 1 after scancel: $(task_state 1)"
[ "$(task_state 1)" = CANCELLED ] || fail "task 1 ended as $(task_state 1), not CANCELLED"
[ ! -e "$shared/Enc0005_whole.avi" ] || fail "the cancelled unit's file is in the folder under its final name"
"$cli" --status "$shared" > "$work/status-cancelled" && fail "--status said done with a unit cancelled"
grep -Eq 'No.0005  (interrupted|running) ' "$work/status-cancelled" || { cat "$work/status-cancelled"; fail "unit 5 not shown unfinished"; }

# Requeued as Slurm's --requeue does; the task then runs with --resume (SLURM_RESTART_COUNT).
scontrol requeue "${job}_1"
scontrol update JobId="${job}_1" StartTime=now # a requeued job otherwise waits two minutes
all_ended() { [ -z "$(squeue -h -j "$job" 2>/dev/null)" ]; }
wait_for 600 all_ended || fail "the array did not finish"
for k in 0 1 2; do
  [ "$(task_state $k)" = COMPLETED ] || { cat "$work"/vistrel-*_$k.log; fail "task $k ended as $(task_state $k)"; }
done
log1=$(ls "$work"/vistrel-*_1.log)
grep '"job":2,' "$log1" | grep -q '"state":"kept"' || { cat "$log1"; fail "the resumed task redid its finished unit"; }
grep '"job":5,' "$log1" | grep -q '"state":"done"' || { cat "$log1"; fail "the resumed task did not finish unit 5"; }

# The same names and the same bytes as the single run.
diff <(cd "$work/single" && ls -A) <(cd "$shared" && ls -A | grep -vx .vistrel) || fail "the names differ"
while IFS= read -r name; do
  cmp "$work/single/$name" "$shared/$name" || fail "$name differs"
done < <(cd "$work/single" && ls -A)
[ "$(cd "$shared" && ls -A | wc -l)" -gt 30 ] || fail "too few files to compare"
extra=$(cd "$shared/.vistrel" && ls -A | grep -v '^journal-[0-2]-of-3\.jsonl$' || true)
[ -z "$extra" ] || fail "left in .vistrel: $extra"
"$cli" --status "$shared" > "$work/status" || { cat "$work/status"; fail "--status does not say done"; }
grep -q '^7 done$' "$work/status" || { cat "$work/status"; fail "--status does not count 7 done"; }
cat "$work/status"
echo "PASS: $(cd "$shared" && ls | wc -l) files, names and bytes as a single run"
