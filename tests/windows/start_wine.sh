#!/bin/sh
# Starts the Wine server of the prefix in WINEPREFIX and makes the prefix if
# it is new. The server stays up for 60 s after its last client and has its
# standard streams on /dev/null: a server, or a Wine service, that a test's
# own run started would hold that run's output pipes open until it ended.
# A server that is up already refuses to start again, which is fine.
set -e
wineserver -p60 </dev/null >/dev/null 2>&1 || true
wineboot --init </dev/null >/dev/null 2>&1
