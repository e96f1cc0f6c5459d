#!/usr/bin/env bash
# The roll-up's page (--html) in a real browser: Debian's chromium, headless,
# loads the page of tonight's triage (triage/, against yesterday's merged
# file) and gives back the document as it parsed it; its signatures, counts,
# verdict and gone signatures must be those of the roll-up's table. A
# screenshot is kept in OUT_DIR. Then a roll-up of 1,000 signatures: the
# first 50 open, the others folded, all of them in the page. The page loads
# nothing from elsewhere: no script, no link, no source, no address.
#
#   run_html.sh ROLLUP DIR OUT_DIR
set -euo pipefail
rollup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") dir=$(cd "$2" && pwd)
mkdir -p "$3"
out_dir=$(cd "$3" && pwd)
if ! command -v chromium > /dev/null; then
  # Skipped (77), but not under CI (CI or MONITOR_NO_SKIP set), which must run it.
  must=${CI:-}${MONITOR_NO_SKIP:-}
  echo "rollup.html: $([ -n "$must" ] && echo "cannot run" || echo skipped): chromium is not installed (make test installs it as root)"
  [ -n "$must" ] && exit 1
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/html-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$dir/triage/." "$work"
cd "$work"
failed=0
bad() { echo "$*"; failed=1; }

# chromium ARGS... PAGE: headless, with a profile of its own, no network.
browse() {
  HOME=$work timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$work/profile" --no-first-run --host-resolver-rules='MAP * ~NOTFOUND' \
    "$@" 2> "$work/chromium.err"
}

# The page's text as the browser holds it: the rows of the signature table
# (RUNS HASH TYPE UNIT SITE FIRST-RUN), the gone rows, the counts, the
# verdict, and how many signature rows are folded.
page_text() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
from html.parser import HTMLParser

class Page(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.row, self.cell, self.where = [], None, None, []
        self.counts, self.verdict, self.folded, self.details = {}, None, 0, 0
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "details":
            self.details += 1
        if tag == "tr" and a.get("class") in ("sig", "gone-sig"):
            self.row = [a["class"]]
            if self.details and a["class"] == "sig":
                self.folded += 1
        if tag == "td" and self.row is not None:
            self.cell = ""
        if tag == "b" and a.get("class") == "count":
            self.where.append(("count", a["id"][6:]))
        if tag == "span" and "verdict" in a.get("class", ""):
            self.where.append(("verdict", None))
    def handle_endtag(self, tag):
        if tag == "details":
            self.details -= 1
        if tag == "td" and self.row is not None and self.cell is not None:
            self.row.append(" ".join(self.cell.split()) or "-")
            self.cell = None
        if tag == "tr" and self.row is not None:
            self.rows.append(self.row)
            self.row = None
        if tag in ("b", "span") and self.where:
            self.where.pop()
    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        elif self.where and self.where[-1][0] == "count":
            self.counts[self.where[-1][1]] = data
        elif self.where and self.where[-1][0] == "verdict":
            self.verdict = data

p = Page()
p.feed(open(sys.argv[1]).read())
# Runs, hash, type, unit, site, (status,) first run: the table's columns.
for row in p.rows:
    if row[0] == "sig":
        print("sig", *row[1:6], row[7])
for row in p.rows:
    if row[0] == "gone-sig":
        print("gone", *row[1:6])
print("counts", *(p.counts.get(k) for k in ("total", "passed", "failed", "not_finished", "unreadable_files")))
print("verdict", p.verdict)
print("folded", p.folded)
PY
}

# The same from the roll-up's table.
table_text() {
  awk -v status="$2" '
    /^Failing signatures/ { part = "sig"; next }
    /^Gone since/ { part = "gone"; next }
    /^Did not finish/ { part = "" }
    /^  RUNS/ { next }
    part == "sig" && /^ +[0-9]+  / { print "sig", $1, $2, $3, $4, $5, $6 }
    part == "gone" && /^ +[0-9]+  / { print "gone", $1, $2, $3, $4, $5 }
    /^Runs: / { gsub(/[^0-9 ]/, ""); $0 = $0; print "counts", $1, $2, $3, $4, $5 }
    END { print "verdict", (status == 0 ? "PASSED" : "FAILED") }' "$1"
}

check_page() {  # check_page HTML TABLE STATUS FOLDED NAME
  browse --dump-dom "file://$work/$1" > "$work/$1.dom" ||
    { bad "$5: chromium failed: $(tail -n 5 "$work/chromium.err")"; return; }
  page_text "$work/$1.dom" > "$work/$1.page"
  { table_text "$2" "$3"; echo "folded $4"; } | diff -u - "$work/$1.page" ||
    bad "$5: the page differs from the table"
  if grep -Eiq '<script|<link|<iframe|<img|<object|src=|href="(https?:|//)|url\(|@import|https?://' "$1"; then
    bad "$5: the page refers to something outside it"
  fi
}

"$rollup" -o yesterday.xml yesterday > /dev/null || true
status=0
"$rollup" --baseline yesterday.xml --known known.txt --html tonight.html tonight > tonight.table 2> /dev/null ||
  status=$?
check_page tonight.html tonight.table "$status" 0 "tonight's page"
browse --window-size=1280,1100 --screenshot="$out_dir/rollup-page.png" "file://$work/tonight.html" > /dev/null ||
  bad "chromium took no screenshot: $(tail -n 5 "$work/chromium.err")"
[ "$(head -c 8 "$out_dir/rollup-page.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  bad "the screenshot is not a PNG"

# A passing roll-up's page says so.
status=0
"$rollup" --html pass.html tonight/alu-seed-1.xml > pass.table || status=$?
check_page pass.html pass.table "$status" 0 "a passing page"

# 1,000 signatures over 2,000 runs (one in two passes): 50 open, 950 folded.
/usr/bin/python3 - <<'PY'
import os
os.makedirs("many", exist_ok=True)
for run in range(1, 2001):
    sig = run // 2 % 1000
    failed = run % 2 == 1
    body = ('<failure type="ERRORS" message="%08x ERROR u%d tb.v:%d check %d failed">x</failure>'
            % (0x10000000 + sig, sig % 7, 100 + sig, sig)) if failed else ""
    with open("many/run-%d.xml" % run, "w") as f:
        f.write('<testsuites><testsuite name="many"><testcase classname="many" name="run-%d">%s'
                '</testcase></testsuite></testsuites>\n' % (run, body))
PY
status=0
"$rollup" --html many.html many > many.table || status=$?
check_page many.html many.table "$status" 950 "the page of 1,000 signatures"
exit $failed
