#!/usr/bin/env bash
# reproducible.sh [ARCH...]: the packages of each architecture (default: the build machine's),
# built twice in clean roots with reprotest and compared (scripts/package.sh --twice).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- "$(dpkg --print-architecture)"
exec bash scripts/package.sh --twice "$@"
