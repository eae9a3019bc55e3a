#!/usr/bin/env bash
# Runs one set-up step under a lock shared by every make target, so that `make run` in one terminal and
# `make test` in another wait for each other instead of both running the package managers at once.
set -euo pipefail
mkdir -p build
exec 9>build/.setup.lock
if ! flock -n 9; then
  echo "다른 make 작업이 설치 중입니다. 끝나기를 기다립니다…"
  flock 9
fi
"$@"
