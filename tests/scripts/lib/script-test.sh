# What every script test starts with, sourced first thing: bash's strict mode, the repository's root
# in $root, a scratch folder in $scratch that goes when the script ends, fail, which says what went
# wrong and counts it, and finish, which ends the script: 0 when nothing failed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# finish [what to print when every check passed]
finish() {
  [ "$failures" -eq 0 ] && echo "${1:-all passed}"
  exit $((failures > 0))
}
