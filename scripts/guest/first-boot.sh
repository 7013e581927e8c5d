#!/bin/sh
# The guest's first boot on the ARM kernel, as its init, where this machine's kernel cannot emulate
# ARM programs for a user namespace of its own (scripts/check-system.sh): the system configures
# itself (configure.sh), with what the build side checks in /mnt/results, and powers off.
/wk/configure.sh /mnt/results
sync
/sbin/busybox poweroff -f
