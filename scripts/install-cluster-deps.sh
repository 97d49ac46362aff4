#!/usr/bin/env bash
# Installs what the cluster test (ctest -L cluster) needs to start a one-node Slurm on loopback: the
# controller, the node daemon and the client commands (slurm-wlm), and munge, which signs their messages.
# Only what is missing; idempotent; uses sudo when not root. No service is started: the test starts its
# own daemons under a temporary folder and stops them by their pids.
set -euo pipefail

packages=(
  slurm-wlm  # slurmctld, slurmd, sbatch, squeue, scancel
  munge
)

source "$(dirname "$0")/install-packages.sh"
install_packages "${packages[@]}"
