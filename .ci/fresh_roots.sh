#!/usr/bin/env bash
# CI's first stage: the README's two commands on a machine that has never seen the project. Each of
# two new minimal Debian 12 roots gets a clone of the committed tree; one runs the demo command
# whole, the other the test command's installation and the configure step of each of its builds
# (`scripts/test.sh --configure-only`). A package missing from a set fails here, where this
# machine's own packages would hide it. The two run side by side: most of their time is download
# and unpacking.
#
# The roots come from fresh-debian/run, found through VELLORA_FRESH_ROOT_RUN, else
# ../shared/fresh-debian/run beside the repository, else /work/shared/fresh-debian/run. Without it,
# CI (CI=true) fails and other runs skip the stage with a note. VELLORA_FRESH_ROOT=skip skips it on
# purpose: for a run that is itself inside a fresh root, where the runner cannot work.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${VELLORA_FRESH_ROOT:-}" = skip ]; then
  echo "== fresh roots: skipped (VELLORA_FRESH_ROOT=skip)"
  exit 0
fi

# Prints the runner's absolute path, or nothing. A named runner is the only one tried: a wrong name
# must not fall back to another.
find_runner() {
  local candidates=(../shared/fresh-debian/run /work/shared/fresh-debian/run)
  [ -n "${VELLORA_FRESH_ROOT_RUN:-}" ] && candidates=("$VELLORA_FRESH_ROOT_RUN")
  local candidate
  for candidate in "${candidates[@]}"; do
    if [ -x "$candidate" ] && [ -f "$candidate" ]; then
      echo "$(cd "$(dirname "$candidate")" && pwd)/$(basename "$candidate")"
      return
    fi
  done
}
runner=$(find_runner)
if [ -z "$runner" ]; then
  if [ -n "${VELLORA_FRESH_ROOT_RUN:-}" ]; then
    echo "fresh roots: VELLORA_FRESH_ROOT_RUN=$VELLORA_FRESH_ROOT_RUN is not an executable file" >&2
    exit 1
  fi
  if [ "${CI:-}" = true ]; then
    echo "fresh roots: fresh-debian/run not found (VELLORA_FRESH_ROOT_RUN, ../shared/fresh-debian/run," \
      "/work/shared/fresh-debian/run); set VELLORA_FRESH_ROOT=skip only inside a fresh root" >&2
    exit 1
  fi
  echo "== fresh roots: skipped, fresh-debian/run not found (CI fails here)"
  exit 0
fi

# The runner makes its base root once, with a name from which mmdebstrap guesses a folder, not a
# tarball, and then fails to unpack it: on a machine without the base yet, it is made here first.
base_root() {
  local cache=${FRESH_DEBIAN_CACHE:-/var/tmp/fresh-debian}
  local base=$cache/bookworm-minbase.tar
  [ -f "$base" ] && [ -s "$base" ] && return
  command -v mmdebstrap >/dev/null || { apt-get update -qq && apt-get install -y -qq mmdebstrap >/dev/null; }
  mkdir -p "$cache"
  rm -rf "$base" "$base.part"
  echo "== fresh roots: making the base root"
  mmdebstrap --quiet --variant=minbase --mode=root --format=tar bookworm "$base.part"
  mv "$base.part" "$base"
}
base_root

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
start=$(date +%s)

# Runs one command in a fresh root in the background, its output and its seconds in $logs/NAME.*.
in_fresh_root() {
  local name=$1
  shift
  (
    begin=$(date +%s)
    status=0
    "$runner" . -- bash .ci/unsafe_io.sh "$@" >"$logs/$name.log" 2>&1 </dev/null || status=$?
    echo "$(($(date +%s) - begin))" >"$logs/$name.seconds"
    exit "$status"
  ) &
}

in_fresh_root demo bash scripts/demo.sh
demo_pid=$!
in_fresh_root test-configure bash scripts/test.sh --configure-only
test_pid=$!

failed=()
for run in demo:$demo_pid test-configure:$test_pid; do
  name=${run%%:*}
  if wait "${run#*:}"; then
    echo "== fresh root, $name: passed in $(cat "$logs/$name.seconds") s"
    tail -n 3 "$logs/$name.log" | sed 's/^/   /'
  else
    failed+=("$name")
    # The end says why; before it stands mostly the package manager's progress.
    echo "== fresh root, $name: FAILED after $(cat "$logs/$name.seconds") s; the end of its output:" >&2
    tail -n 60 "$logs/$name.log" | sed 's/^/   /' >&2
  fi
done

echo "== stage fresh roots took $(($(date +%s) - start)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fresh roots: failed: ${failed[*]}" >&2
  exit 1
fi
