#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game; arguments go to hopspire.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/app/hopspire "$@"
