#!/usr/bin/env bash
# Checks the built pkgdown site the way a reader meets it.
#   tools/check-site.sh [site-dir]     (default docs/, built by `make site`)
#
# Serves the site on 127.0.0.1, loads the home page, two reference pages and
# two articles (getting started, performance) in headless Chromium and saves
# their screenshots to $SITE_SHOTS (default /tmp/quorix-site-shots), then
# fails when
#   - a link or resource inside the site points at a file that is not there,
#   - an image is missing, empty, not an image, or not served,
#   - rendered R output holds an error (other than in code that catches it
#     on purpose with try() or tryCatch()),
#   - a reference page has no examples, or examples without output, or shows
#     roxygen markdown (backticks, [fn()] links) as literal text,
#   - a checked page does not load in the browser or renders without its text.
set -euo pipefail
site=${1:-docs}
shots=${SITE_SHOTS:-/tmp/quorix-site-shots}
chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}

if [ ! -f "$site/index.html" ]; then
  echo "check-site: no $site/index.html; build the site with \`make site\` first" >&2
  exit 1
fi
if [ -z "$chromium" ]; then
  echo "check-site: chromium not found (tools/install-deps.sh docs installs it)" >&2
  exit 1
fi
mkdir -p "$shots"

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A free port, then the server on it.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >"$work/server.log" 2>&1 &
server_pid=$!
base="http://127.0.0.1:$port"
for _ in $(seq 50); do
  if python3 -c "import urllib.request, sys; urllib.request.urlopen(sys.argv[1], timeout=1)" "$base/" 2>/dev/null; then
    break
  fi
  sleep 0.2
done

# ---- the browser -------------------------------------------------------------

# The home page, two reference pages (a single-vector parser and the
# whole-table converter) and two articles (getting started and the benchmark
# figures).
pages=(index.html reference/qx_parse_double.html reference/qx_type_convert.html
       articles/quorix.html articles/performance.html)

# One browser run per page: the screenshot is saved and the rendered DOM
# printed by the same load.
browse() {  # browse <page> <screenshot> <dom>
  local profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  local args=(--headless --no-sandbox --disable-gpu --disable-quic --no-first-run
              --disable-background-networking --disable-component-update --disable-sync
              --user-data-dir="$profile" --hide-scrollbars --virtual-time-budget=5000
              --window-size=1280,1600)
  timeout 90 "$chromium" "${args[@]}" --screenshot="$2" --dump-dom "$base/$1" \
    >"$3" 2>"$work/chromium.log"
}

failures=0
for page in "${pages[@]}"; do
  name=$(basename "${page%.html}")
  shot="$shots/$name.png"
  dom="$work/$name.dom.html"
  rm -f "$shot"
  if ! browse "$page" "$shot" "$dom"; then
    echo "check-site: chromium failed on $page" >&2
    tail -5 "$work/chromium.log" >&2
    failures=$((failures + 1))
    continue
  fi
  if [ ! -s "$shot" ]; then
    echo "check-site: chromium could not take a screenshot of $page" >&2
    failures=$((failures + 1))
  fi
  if [ ! -s "$dom" ]; then
    echo "check-site: chromium could not render $page" >&2
    failures=$((failures + 1))
  fi
done

# ---- the pages -----------------------------------------------------------------

python3 - "$site" "$base" "$work" "${pages[@]}" <<'PY' || failures=$((failures + 1))
import html.parser
import os
import re
import sys
import urllib.parse
import urllib.request

site, base, work, *pages = sys.argv[1:]
problems = []


class Page(html.parser.HTMLParser):
    """Links, images, ids, visible text and the text of pre blocks of a page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links, self.images, self.ids = [], [], set()
        self.pre, self.text = [], []
        self.in_pre = 0
        self.examples_at = None
        self.skip = 0

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
            if a["id"] == "ref-examples":
                self.examples_at = len(self.pre)
        if tag in ("a", "link") and a.get("href"):
            self.links.append(a["href"])
        if tag in ("img", "script", "source") and a.get("src"):
            (self.images if tag == "img" else self.links).append(a["src"])
        if tag == "pre":
            self.in_pre += 1
            self.pre.append([])
        if tag in ("script", "style"):
            self.skip += 1

    def handle_endtag(self, tag):
        if tag == "pre" and self.in_pre:
            self.in_pre -= 1
        if tag in ("script", "style") and self.skip:
            self.skip -= 1

    def handle_data(self, data):
        if self.in_pre:
            self.pre[-1].append(data)
        elif not self.skip:
            self.text.append(data)


def parse(path):
    p = Page()
    with open(path, encoding="utf-8") as f:
        p.feed(f.read())
    p.pre = ["".join(block) for block in p.pre]
    return p


def internal_target(page_path, ref):
    """The file a reference inside the site points at, or None if external."""
    parsed = urllib.parse.urlparse(ref)
    if parsed.scheme or parsed.netloc or ref.startswith(("#", "mailto:", "javascript:", "data:")):
        return None
    path = urllib.parse.unquote(parsed.path)
    if not path:
        return None
    if path.startswith("/"):
        target = os.path.join(site, path.lstrip("/"))
    else:
        target = os.path.join(os.path.dirname(page_path), path)
    target = os.path.normpath(target)
    if os.path.isdir(target):
        target = os.path.join(target, "index.html")
    return target


error_line = re.compile(r"^\s*(#>|##)?\s*Error\b", re.M)
deliberate = re.compile(r"\b(try|tryCatch|withCallingHandlers|expect_error)\(")
html_files = []
for root, _, files in os.walk(site):
    html_files += [os.path.join(root, f) for f in files if f.endswith(".html")]

parsed_pages = {}
for path in sorted(html_files):
    rel = os.path.relpath(path, site)
    page = parse(path)
    parsed_pages[rel] = page
    for ref in page.links + page.images:
        target = internal_target(path, ref)
        if target is not None and not os.path.isfile(target):
            problems.append(f"{rel}: broken link {ref}")
    for ref in page.images:
        target = internal_target(path, ref)
        if target is None:
            if not ref.startswith("data:image/"):
                problems.append(f"{rel}: image from outside the site {ref}")
            continue
        if os.path.isfile(target) and os.path.getsize(target) == 0:
            problems.append(f"{rel}: empty image {ref}")
    for block in page.pre:
        if deliberate.search(block):
            continue  # an example that shows an error on purpose
        for m in error_line.finditer(block):
            line = block[m.start():].splitlines()[0].strip()
            problems.append(f"{rel}: R error in rendered output: {line[:100]}")
    with open(path, encoding="utf-8") as f:
        if 'class="r-err' in f.read():
            problems.append(f"{rel}: R error marked in example output")

# Reference pages: every topic page shows its examples, and they ran.
topic_pages = [r for r in parsed_pages if r.startswith("reference" + os.sep)
               and r.endswith(".html") and os.path.basename(r) != "index.html"]
if not topic_pages:
    problems.append("no reference pages")
literal_markdown = re.compile(r"`[^`\s][^`]*`|\[[\w.:]+\(\)\]")
for rel in topic_pages:
    page = parsed_pages[rel]
    prose = " ".join(page.text)
    m = literal_markdown.search(prose)
    if m:
        problems.append(f"{rel}: markdown shown as literal text ({m.group(0)}); "
                        "is roxygen markdown on and man/ regenerated?")
    if page.examples_at is None:
        problems.append(f"{rel}: no examples section")
        continue
    examples = page.pre[page.examples_at:]
    if not any("#>" in block for block in examples):
        problems.append(f"{rel}: examples section without output")

# Articles named in the site's navigation must exist.
for needed in ["articles/quorix.html", "articles/exactness.html", "articles/performance.html",
               "news/index.html", "reference/index.html"]:
    if needed not in parsed_pages:
        problems.append(f"missing page {needed}")


def fetch(url):
    try:
        with urllib.request.urlopen(url, timeout=10) as r:
            return r.status, r.headers.get("Content-Type", ""), r.read()
    except Exception as e:  # noqa: BLE001 - any failure is a finding
        return None, "", str(e).encode()


# The checked pages over HTTP: the page, every resource and image it uses.
for rel in pages:
    status, _, _ = fetch(f"{base}/{rel}")
    if status != 200:
        problems.append(f"{rel}: served with status {status}")
    page = parsed_pages.get(rel)
    if page is None:
        problems.append(f"{rel}: not built")
        continue
    for ref in page.images:
        if internal_target(os.path.join(site, rel), ref) is None:
            continue
        url = urllib.parse.urljoin(f"{base}/{rel}", ref)
        status, ctype, body = fetch(url)
        if status != 200 or not ctype.startswith("image/") or len(body) < 100:
            problems.append(f"{rel}: image {ref} not served as an image ({status}, {ctype})")
        elif body[:8] == b"\x89PNG\r\n\x1a\n" and len(body) < 1000:
            problems.append(f"{rel}: image {ref} is suspiciously small ({len(body)} bytes)")
    # What the browser rendered: the page's own text must be there.
    dom_path = os.path.join(work, os.path.basename(rel)[:-5] + ".dom.html")
    if os.path.isfile(dom_path):
        dom = parse(dom_path)
        text = " ".join(" ".join(dom.text).split())
        if "quorix" not in text or len(text) < 200:
            problems.append(f"{rel}: the browser rendered almost nothing ({len(text)} characters)")
        if re.search(r"\b(404|Not Found|Error response)\b", text[:300]):
            problems.append(f"{rel}: the browser got an error page")

for p in problems:
    print("check-site: " + p, file=sys.stderr)
print(f"check-site: {len(parsed_pages)} pages, {len(topic_pages)} reference pages checked; "
      f"{len(problems)} problems")
sys.exit(1 if problems else 0)
PY

if [ "$failures" -gt 0 ]; then
  echo "check-site: FAILED" >&2
  exit 1
fi
echo "check-site: screenshots in $shots: $(cd "$shots" && ls ./*.png | tr '\n' ' ')"
