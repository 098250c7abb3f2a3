#!/usr/bin/env bash
# The AppStream data passes appstreamcli without errors or warnings, and every screenshot
# it names is kept in docs/ under the same path.
set -euo pipefail
cd "$(dirname "$0")/../.."
metainfo=packaging/com.example.vemo_monitoring.metainfo.xml
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || { echo "$out"; exit 1; }
echo "$out"
if grep -qE '^[EW]:' <<<"$out"; then echo "appstreamcli reports errors or warnings"; exit 1; fi
images=$(sed -n 's|.*<image[^>]*>https://example.com/vemo-monitoring/\(.*\)</image>.*|\1|p' "$metainfo")
[[ -n "$images" ]] || { echo "no screenshot in $metainfo"; exit 1; }
for image in $images; do
  [[ -f "$image" ]] || { echo "$image, named in $metainfo, is missing"; exit 1; }
  file "$image" | grep -q 'PNG image data' || { echo "$image is not a PNG picture"; exit 1; }
done
echo "metainfo valid; screenshots: $images"
