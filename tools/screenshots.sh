#!/usr/bin/env bash
# Copies the headless tour's screenshots that the software-centre metadata names into one folder,
# ready to be put on the web site the metadata points at:
#   tools/screenshots.sh TOUR_DIR OUT_DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
meta=$src/dist/org.example.Glimmerkin.metainfo.xml
mkdir -p "$2"
for shot in $(grep -o 'screenshots/[^<]*\.png' "$meta" | sed 's|screenshots/||'); do
  [ -s "$1/$shot" ] || { echo "screenshots: the tour made no $shot (see tools/tour.txt)" >&2; exit 1; }
  cp "$1/$shot" "$2/$shot"
done
echo "screenshots: $(ls "$2" | wc -l) in $2"
