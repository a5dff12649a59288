# Sourced by the benchmark scripts: the one-minute load average before and
# after a run, and whether the run was quiet. A benchmark keeps the cores
# busy itself, so the reading straight after it says little about what else
# ran; the "settled" reading waits (at most two minutes) for the average to
# fall back below 0.5, which it does only when nothing else is running.
#
#   bench_load_before            sets load_before, once settled
#   bench_load_after             sets load_after and load_settled
#   bench_quiet                  exit status 0 when the run was quiet
#   bench_load_line              one line for the report

bench_load_now() { cut -d' ' -f1-3 /proc/loadavg; }

# Waits (at most two minutes) for the load of whatever ran just before, the
# script's own build for one, to die down.
bench_load_before() {
  local waited=0
  load_before=$(bench_load_now)
  while [ "$waited" -lt 120 ] && ! awk -v a="${load_before%% *}" 'BEGIN { exit !(a < 0.5) }'; do
    sleep 5
    waited=$((waited + 5))
    load_before=$(bench_load_now)
  done
}

bench_load_after() {
  load_after=$(bench_load_now)
  local waited=0
  load_settled=$load_after
  while [ "$waited" -lt 120 ] && ! awk -v a="${load_settled%% *}" 'BEGIN { exit !(a < 0.5) }'; do
    sleep 5
    waited=$((waited + 5))
    load_settled=$(bench_load_now)
  done
  load_settled_after=$waited
}

bench_quiet() {
  awk -v a="${load_before%% *}" -v b="${load_settled%% *}" 'BEGIN { exit !(a < 0.5 && b < 0.5) }'
}

bench_load_line() {
  echo "Load average $load_before before; $load_after straight after (the run's own load),"
  echo "$load_settled ${load_settled_after} s later. A quiet run starts and settles below 0.5."
}
