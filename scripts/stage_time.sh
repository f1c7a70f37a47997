# Sourced by the CI scripts: the wall time and the CPU time (user + system,
# of every process the stage ran and waited for) of each stage, printed as
# the stage ends and listed again by stage_summary.
#   source scripts/stage_time.sh
#   stage_start "The Linux build"; ...; stage_end
# Bash's `times` gives the CPU time of the shell's finished children; it is
# read in this shell itself (a command substitution would be a new process
# with no children of its own).
zelm_stage_times_file=$(mktemp)
zelm_stage_lines=()

zelm_stage_cpu() {
  times >"$zelm_stage_times_file"
  zelm_stage_cpu_now=$(awk 'NR == 2 {
      split($1, u, /[ms]/); split($2, s, /[ms]/)
      printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$zelm_stage_times_file")
}

stage_start() {
  zelm_stage_name=$1
  zelm_stage_wall0=$(date +%s)
  zelm_stage_cpu
  zelm_stage_cpu0=$zelm_stage_cpu_now
}

stage_end() {
  local wall cpu line
  zelm_stage_cpu
  wall=$(( $(date +%s) - zelm_stage_wall0 ))
  cpu=$(( zelm_stage_cpu_now - zelm_stage_cpu0 ))
  line=$(printf '%5d s wall %6d s CPU  %s' "$wall" "$cpu" "$zelm_stage_name")
  zelm_stage_lines+=("$line")
  echo "[time] $line"
}

# The table of the stages so far, with the load of the machine now.
stage_summary() {
  echo "Stage times (CPU: user + system of the stage's processes; load now: $(cut -d' ' -f1-3 /proc/loadavg)):"
  printf '  %s\n' "${zelm_stage_lines[@]}"
}
