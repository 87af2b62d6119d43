#!/usr/bin/env bash
# Runs a command inside a fresh root with dpkg's unsafe I/O: dpkg then skips its sync after every
# file it unpacks, which is most of an installation's time in a root thrown away afterwards. What is
# installed, and what the command finds missing, stay the same.
set -euo pipefail
echo force-unsafe-io >/etc/dpkg/dpkg.cfg.d/ci-unsafe-io
exec "$@"
