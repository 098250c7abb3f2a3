#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder above it.
set -euo pipefail
cd "$(dirname "$0")/../src"
status=0
check() {  # folder, then the folders it must not include
  local folder=$1; shift
  for upper in "$@"; do
    if grep -rn --include='*.h' --include='*.cpp' "#include \"$upper/" "$folder" 2>/dev/null; then
      echo "^ $folder/ includes $upper/"
      status=1
    fi
  done
}
check platform sensor scope calib monitor security report publish viewer app
# The run-time layer knows the control list (it resolves constants to widgets), nothing else.
if grep -rn --include='*.h' --include='*.cpp' '#include "ui/' platform | grep -v '"ui/controls.h"'; then
  echo "^ platform/ includes ui/ beyond the control list"
  status=1
fi
check ui sensor scope calib monitor security report publish viewer app
check sensor scope calib monitor security report publish viewer app
for mid in scope calib monitor security report; do check "$mid" publish viewer app; done
# The viewer of recorded files reads what the monitor writes; nothing below it knows it.
check publish viewer app
check viewer report publish app
# Qt types stay in the run-time layer; the viewer's window files are the one exception
# (its charts are Qt Charts). Its reading, statistics and CSV stay plain C++.
if grep -rln --include='*.h' --include='*.cpp' '#include <Q' . | grep -v '^./platform/' |
    grep -vE '^./viewer/(viewer(_window)?|limits_dialog|control_chart_view|zoom_chart_view)\.(h|cpp)$'; then
  echo "^ Qt outside platform/ and the viewer's window files"
  status=1
fi
# Siblings reach each other only through a hook header (`*_hooks.h`); publishing and
# reports consume a run and may read the monitor.
siblings=(scope calib monitor security report publish)
for a in "${siblings[@]}"; do
  for b in "${siblings[@]}"; do
    [[ $a == "$b" || "$a>$b" == "publish>monitor" || "$a>$b" == "report>monitor" ]] && continue
    if grep -rn --include='*.h' --include='*.cpp' "#include \"$b/" "$a" 2>/dev/null | grep -v '_hooks\.h"'; then
      echo "^ $a/ includes $b/ other than through a hook header"
      status=1
    fi
  done
done
exit $status
