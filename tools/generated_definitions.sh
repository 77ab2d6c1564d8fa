#!/usr/bin/env bash
# The longer run of the generated install definitions, for a change of the packer or the
# installation: COUNT definitions (ten times the continuous integration's hundred unless given)
# from SEED (a fresh one from the clock unless given), each packed by ypack and, when it packs,
# installed as a user and as root and removed. It builds the checking tree's wizard tests first.
#   tools/generated_definitions.sh [COUNT [SEED]]
# A failure names the seed of the definition; `tools/generated_definitions.sh 1 <that seed>`
# runs it alone, and Y_GENERATED_VERBOSE=1 adds what the packer said and what was installed.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/phases.sh
count=${1:-1000}
seed=${2:-$(date +%s)}
configure_check_tree
cmake --build "$check_tree" -j "$build_jobs" --target installer_ui_tests
cd "$check_tree/tests"
Y_GENERATED_COUNT=$count Y_GENERATED_SEED=$seed \
  "../bin/installer_ui_tests" --gtest_filter='GeneratedDefinitions.*'
