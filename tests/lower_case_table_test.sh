#!/usr/bin/env bash
# The lower-case table checked in is the one its generator writes from the
# character database installed here (Debian's unicode-data): nobody edited it
# by hand, and it was not written from another database than the one named in
# its first line. Skipped (77) where the database is not installed.
# Usage: lower_case_table_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
data=/usr/share/unicode/UnicodeData.txt
[ -r "$data" ] || { echo "no $data: apt-get install unicode-data"; exit 77; }
checked_in="$source_dir/platform/lower_case_table.inc"
mkdir -p "$work"
python3 "$source_dir/scripts/lower-case-table" "$data" "$work/lower_case_table.inc" >/dev/null
if [ "$(head -n1 "$checked_in")" != "$(head -n1 "$work/lower_case_table.inc")" ]; then
  echo "the table was written from another Unicode version than the one installed; skipped"
  exit 77
fi
diff -u "$checked_in" "$work/lower_case_table.inc"
echo "platform/lower_case_table.inc is what scripts/lower-case-table writes"
