#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test; only those still missing.
# Idempotent; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils appstream  # the install test validates the desktop entry and the AppStream metadata
  emscripten  # the browser build's compiler: the portable test compiles the engine and the game with it
  gnuplot-nox  # scripts/balance-report.sh draws the simulator's figures with it
)

source "$(dirname "$0")/install-packages.sh"
install_packages "${packages[@]}"
