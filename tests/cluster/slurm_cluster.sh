# A one-node Slurm cluster for the tests, all of it in one folder: munged,
# slurmctld and slurmd on ports of their own, started as the tests' own
# processes and stopped by their pids. Sourced; needs root and Debian's
# slurm-wlm and munge.
#
#   cluster_start DIR   writes DIR/slurm.conf, starts the daemons, waits for
#                       the node to be idle, exports SLURM_CONF
#   cluster_stop DIR [FOLDER...]
#                       cancels every job, stops the daemons, waits for them
#                       and for every process of the jobs (those that work in
#                       DIR or a FOLDER) to be gone; fails when one is left,
#                       after killing it

# Whether the cluster can run here: no output when it can, else the reason.
cluster_missing() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "a one-node Slurm cluster needs root (munged and slurmd run as root)"
    return
  fi
  local tool
  for tool in munged mungekey slurmctld slurmd sbatch squeue scancel scontrol sinfo; do
    if ! command -v "$tool" > /dev/null; then
      echo "$tool is not installed (make test installs slurm-wlm and munge as root)"
      return
    fi
  done
}

# Two TCP ports that nothing listens on, from the kernel's free ones.
free_ports() {
  /usr/bin/python3 -c '
import socket
socks = [socket.socket() for _ in range(2)]
for s in socks:
    s.bind(("127.0.0.1", 0))
print(*[s.getsockname()[1] for s in socks])'
}

cluster_start() {
  local dir=$1 node ports ctld_port slurmd_port mem i state
  node=$(hostname -s)
  mkdir -p "$dir/munge" "$dir/log" "$dir/pid" "$dir/spool/$node" "$dir/state"
  # munged wants its folder writable by its owner only, and searchable.
  chmod 755 "$dir/munge"
  read -r ctld_port slurmd_port < <(free_ports)
  # The node's memory: well below what is free, so that the node is usable.
  mem=$(awk '/^MemAvailable:/ { printf "%d", $2 / 4096 }' /proc/meminfo)
  # The daemons, and the job steps they start, work in the cluster's folder.
  local old_cwd=$PWD
  cd "$dir"
  cat > "$dir/slurm.conf" <<EOF
ClusterName=kestrane-test
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool/%n
SlurmctldPidFile=$dir/pid/slurmctld.pid
SlurmdPidFile=$dir/pid/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
MailProg=/bin/true
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/backfill
SchedulerParameters=batch_sched_delay=0,bf_interval=1
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
ReturnToService=2
InactiveLimit=0
KillWait=5
MinJobAge=300
NodeName=$node NodeAddr=127.0.0.1 CPUs=4 RealMemory=$mem State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
  export SLURM_CONF=$dir/slurm.conf
  : > "$dir/pids"
  mungekey --create --keyfile="$dir/munge/key" 2> "$dir/log/mungekey.err"
  chmod 600 "$dir/munge/key"
  # Each daemon ends by itself after 15 minutes, should the test be killed
  # before its trap could stop them.
  setsid timeout 900 munged --foreground --force --socket="$dir/munge/socket" --key-file="$dir/munge/key" \
    --pid-file="$dir/pid/munged.pid" --seed-file="$dir/munge/seed" --log-file="$dir/log/munged.log" \
    < /dev/null > "$dir/log/munged.out" 2>&1 &
  echo $! >> "$dir/pids"
  for i in $(seq 100); do [ -S "$dir/munge/socket" ] && break; sleep 0.1; done
  [ -S "$dir/munge/socket" ] || { echo "munged did not start:"; cat "$dir/log/munged.out"; return 1; }
  setsid timeout 900 slurmctld -D -i -f "$dir/slurm.conf" < /dev/null > "$dir/log/slurmctld.out" 2>&1 &
  echo $! >> "$dir/pids"
  setsid timeout 900 slurmd -D -f "$dir/slurm.conf" -N "$node" < /dev/null > "$dir/log/slurmd.out" 2>&1 &
  echo $! >> "$dir/pids"
  cd "$old_cwd"
  for i in $(seq 600); do
    state=$(sinfo -h -n "$node" -o %T 2> /dev/null || true)
    [ "$state" = idle ] && return 0
    sleep 0.1
  done
  echo "the node is not idle after 60 s (state: ${state:-none}):"
  tail -n 20 "$dir/log/slurmctld.log" "$dir/log/slurmd.log" 2> /dev/null
  return 1
}

# The processes that belong to the cluster or its jobs: the daemons started,
# and every process that works in one of the folders named (the cluster's
# own, the jobs') or names one on its command line (the job steps, the runs).
cluster_processes() {
  local dir=$1 pid cwd cmd folder
  shift
  for pid in $(cat "$dir/pids" 2> /dev/null); do
    [ -d "/proc/$pid" ] && echo "$pid"
  done
  for pid in /proc/[0-9]*; do
    pid=${pid#/proc/}
    [ "$pid" = $$ ] && continue  # the test itself
    cwd=$(readlink "/proc/$pid/cwd" 2> /dev/null) || continue
    cmd=$(tr '\0' ' ' < "/proc/$pid/cmdline" 2> /dev/null) || continue
    for folder in "$dir" "$@"; do
      if [ "$cwd" = "$folder" ] || [[ $cwd == "$folder/"* ]] || [[ $cmd == *"$folder/"* ]]; then
        echo "$pid"
        break
      fi
    done
  done | sort -u
}

cluster_stop() {
  local dir=$1 left i
  [ -f "$dir/slurm.conf" ] || return 0
  export SLURM_CONF=$dir/slurm.conf
  scancel --quiet --full --user=root 2> /dev/null || true
  # The jobs end, then the daemons are asked to shut down, then signalled.
  for i in $(seq 100); do [ -z "$(squeue -h 2> /dev/null)" ] && break; sleep 0.1; done
  scontrol shutdown > /dev/null 2>&1 || true
  for pid in $(cat "$dir/pids" 2> /dev/null); do kill -TERM "$pid" 2> /dev/null || true; done
  for i in $(seq 150); do
    left=$(cluster_processes "$@")
    [ -z "$left" ] && return 0
    sleep 0.1
  done
  echo "processes left behind by the cluster, killed:"
  for pid in $left; do
    echo "  $pid: $(tr '\0' ' ' < "/proc/$pid/cmdline" 2> /dev/null)"
    kill -KILL "$pid" 2> /dev/null || true
  done
  return 1
}
