#!/usr/bin/env bash
# The web test's command: what it needs installed, the site built (or reused when up to date), then the steps
# in chromium. Usage: run.sh SOURCE_ROOT HOPSPIRE_EXE WORK_DIR
set -euo pipefail
root=$1 exe=$2 work=$3
bash "$root/scripts/install-web-deps.sh"
bash "$root/scripts/build-web.sh" >/dev/null
rm -rf "$work"
exec node "$root/tests/web/web_test.js" "$root" "$exe" "$work"
