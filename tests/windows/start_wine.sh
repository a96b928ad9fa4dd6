#!/bin/sh
# Starts the Wine server of the prefix in WINEPREFIX and makes the prefix if
# it is new (the server needs its folder to start). The server stays up for
# 60 s after its last client and has its standard streams on /dev/null: a
# server, or a Wine service, that a test's own run started would hold that
# run's output pipes open until it ended.
# A server that is up already (left by an earlier run, or one still ending)
# is replaced: without the persistence, clients would start servers of their
# own, and two that start one at once can fail. A new prefix gets neither
# Mono nor Gecko: the programs need neither, and their installers would ask.
set -e
mkdir -p "$WINEPREFIX"
if ! wineserver -p60 </dev/null >/dev/null 2>&1; then
    wineserver -k || true
    wineserver -w
    wineserver -p60 </dev/null >/dev/null 2>&1
fi
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init </dev/null >/dev/null 2>&1
