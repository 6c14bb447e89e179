#!/usr/bin/env bash
# Start-up with 100 cards in the sites file against start-up with none, measured as
# bench/startup/run.sh measures it. Usage: bench/cards/startup.sh [RUNS]   (CARDS, default 100)
exec env PROGRAMS="minimal evergleam evergleam-cards" "$(dirname "$0")/../startup/run.sh" "$@"
