#!/usr/bin/env bash
# A one-node Slurm cluster on 127.0.0.1 for the test command, run as root without systemd:
#
#   scripts/slurm-one-node.sh install        Debian's slurmctld slurmd slurm-client munge
#   scripts/slurm-one-node.sh start DIR      writes DIR/slurm.conf, starts munged, slurmctld and
#                                            slurmd, waits until the node is idle; their PIDs go
#                                            to DIR/pids
#   scripts/slurm-one-node.sh stop DIR       stops the processes of DIR/pids, and only those (a
#                                            saved PID now held by another program is left alone)
#
# Clients find the cluster with SLURM_CONF=DIR/slurm.conf. Job records stay for an hour
# (MinJobAge), so `scontrol show job` answers for finished tasks; there is no accounting (sacct
# does not work): the completion log is DIR/jobcomp.log.
set -euo pipefail

need_root() {
  [ "$(id -u)" -eq 0 ] || { echo "slurm-one-node: run as root" >&2; exit 1; }
}

install_packages() {
  local missing=()
  for p in slurmctld slurmd slurm-client munge; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # The packages start no daemon here: without systemd there is nothing to start them.
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Polls a command until it succeeds, at most $1 seconds.
wait_for() {
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

node_state() {
  SLURM_CONF="$dir/slurm.conf" sinfo -h -N -n "$node" -o %T 2>/dev/null | head -1
}

node_idle() {
  local state
  state=$(node_state)
  case "$state" in
    idle) return 0 ;;
    down* | drain* | fail*)
      SLURM_CONF="$dir/slurm.conf" scontrol update NodeName="$node" State=RESUME >/dev/null 2>&1 || true
      return 1 ;;
    *) return 1 ;;
  esac
}

start() {
  need_root
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  # What a start before left when it was never stopped (its script was killed).
  stop
  rm -rf "$dir/ctld" "$dir/spool"
  mkdir -p "$dir/ctld" "$dir/spool"
  : > "$dir/pids"

  local nodeline
  nodeline=$(slurmd -C | head -1 | sed -E 's/ RealMemory=[0-9]+//')
  cat > "$dir/slurm.conf" <<CONF
ClusterName=vistrel
SlurmctldHost=$node(127.0.0.1)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
StateSaveLocation=$dir/ctld
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/filetxt
JobCompLoc=$dir/jobcomp.log
ReturnToService=2
KillWait=5
MinJobAge=3600
MailProg=/bin/true
$nodeline NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=debug Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
  # slurmd 22.05 loads its cgroup plugin even with proctrack/linuxproc; these machines mount
  # cgroup v1 and v2 together, where cgroup/v2 refuses ("Hybrid mode is not supported").
  cat > "$dir/cgroup.conf" <<CONF
CgroupPlugin=autodetect
IgnoreSystemd=yes
CONF

  mkdir -p /run/munge
  chown munge:munge /run/munge
  rm -f /run/munge/munge.socket.2 /run/munge/munge.socket.2.lock /run/munge/munged.pid
  runuser -u munge -- munged
  wait_for 20 test -s /run/munge/munged.pid
  echo "munged $(cat /run/munge/munged.pid)" >> "$dir/pids"

  SLURM_CONF="$dir/slurm.conf" setsid slurmctld -D -c -f "$dir/slurm.conf" \
    </dev/null >>"$dir/slurmctld.out" 2>&1 &
  echo "slurmctld $!" >> "$dir/pids"
  SLURM_CONF="$dir/slurm.conf" setsid slurmd -D -N "$node" -f "$dir/slurm.conf" \
    </dev/null >>"$dir/slurmd.out" 2>&1 &
  echo "slurmd $!" >> "$dir/pids"

  if ! wait_for 60 node_idle; then
    echo "slurm-one-node: the node did not become idle (state: $(node_state)); logs in $dir" >&2
    tail -n 20 "$dir/slurmctld.log" "$dir/slurmd.log" >&2 || true
    exit 1
  fi
}

# True while the process is alive (not a zombie) and still the program of that name.
is_program() {
  [ "$(cat "/proc/$1/comm" 2>/dev/null)" = "$2" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status"
}

gone() {
  ! is_program "$1" "$2"
}

stop() {
  [ -f "$dir/pids" ] || return 0
  local names=() pids=()
  while read -r name pid; do
    [ -n "$pid" ] && { names+=("$name"); pids+=("$pid"); }
  done < "$dir/pids"
  # slurmd first, munged last: the others need it to say goodbye.
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    is_program "${pids[i]}" "${names[i]}" || continue
    kill -TERM "${pids[i]}"
    wait_for 30 gone "${pids[i]}" "${names[i]}" || kill -KILL "${pids[i]}" 2>/dev/null || true
  done
  rm -f "$dir/pids"
}

node=$(hostname -s)
case "${1:-}" in
  install) install_packages ;;
  start) dir=${2:?usage: $0 start DIR}; start ;;
  stop) dir=${2:?usage: $0 stop DIR}; stop ;;
  *) echo "usage: $0 install | start DIR | stop DIR" >&2; exit 2 ;;
esac
