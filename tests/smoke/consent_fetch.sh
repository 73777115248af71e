#!/usr/bin/env bash
# The consent dialog fetches its policy text from a local https server made here (a certificate
# of its own, trusted through --policy-ca): a plain text is shown; a web page, an answer too
# large, one too slow, a redirect to http and a 404 each leave the built-in text with a log line;
# invalid UTF-8 is shown with replacement characters; a NUL, a control character or a compressed
# answer leaves the built-in text too. In every case the buttons come and the
# dialog can be answered. Frames keep running while the request is out.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v openssl >/dev/null || { echo "consent fetch: no openssl; skipped"; exit 77; }
tmp=$(mktemp -d)
server=
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
  -keyout "$tmp/key.pem" -out "$tmp/cert.pem" 2>/dev/null
python3 "$here/policy_server.py" "$tmp/cert.pem" "$tmp/key.pem" "$tmp/port" &
server=$!
for _ in $(seq 50); do [ -s "$tmp/port" ] && break; sleep 0.1; done
port=$(cat "$tmp/port")

builtin="This app tracks how you play this game"
fails=0
# case path, what the text must hold, the log line wanted
run_case() {
  local path=$1 shown=$2 logged=$3
  cat > "$tmp/rows.json" <<JSON
{"rows": [{"fragments": ["com.busline"], "title": "Consent Required!",
  "privacyLink": "https://localhost:$port/page", "privacyTextLink": "https://localhost:$port$path",
  "publisherID": "pub-test"}]}
JSON
  cat > "$tmp/case.jsonl" <<JSON
{"device": {"online": true, "app_id": "com.busline.game"}}
{"load": "MainMenu"}
{"until": "active:ConsentDialog/Panel/Accept", "is": true, "timeout": 100000}
{"print": ["time"]}
{"expect": {"text:ConsentDialog/Panel/PolicyText": {"has": "$shown"}, "active:ConsentDialog/Panel/Decline": true, "log": {"has": "$logged"}}}
{"click": "ConsentDialog/Panel/Accept"}
{"expect": {"prefs:ConsentValue": 2, "active:ConsentDialog": false}}
JSON
  if LC_ALL=C.UTF-8 timeout 120 "$exe" --headless --fps 5 --scenario "$tmp/case.jsonl" \
       --prefs "$tmp/prefs$RANDOM.json" --consent-rows "$tmp/rows.json" \
       --policy-ca "$tmp/cert.pem" --policy-timeout 3 >"$tmp/out.log" 2>"$tmp/err.log"; then
    echo "consent fetch $path: passed ($(grep -o '"time":[0-9.]*' "$tmp/out.log") s of frames while waiting)"
  else
    echo "consent fetch $path: FAILED"; cat "$tmp/out.log"; grep -i "consent\|there was\|fetch" "$tmp/err.log" | tail -20
    fails=$((fails + 1))
  fi
}

run_case /plain "Our policy, fetched" "fetching the policy text"
run_case /markup "$builtin" "is a web page"
run_case /large "$builtin" "larger than 65536 bytes"
run_case /slow "$builtin" "no complete answer within 3 s"
run_case /redirect "$builtin" "There was an error fetching"
run_case /missing "$builtin" "404"
run_case /badutf8 "Policy �� text �" "fetching the policy text"
run_case /nul "$builtin" "holds a NUL byte"
run_case /control "$builtin" "control character 0x1b"
run_case /gzip "$builtin" "compressed, not plain text"

# Verification stays on: without the test's certificate the server is not trusted.
cat > "$tmp/case.jsonl" <<JSON
{"device": {"online": true, "app_id": "com.busline.game"}}
{"load": "MainMenu"}
{"until": "active:ConsentDialog/Panel/Accept", "is": true, "timeout": 100000}
{"expect": {"text:ConsentDialog/Panel/PolicyText": {"has": "$builtin"}, "log": {"has": "certificate"}}}
JSON
if LC_ALL=C.UTF-8 timeout 120 "$exe" --headless --fps 5 --scenario "$tmp/case.jsonl" \
     --prefs "$tmp/prefsv.json" --consent-rows "$tmp/rows.json" --policy-timeout 3 \
     >"$tmp/out.log" 2>"$tmp/err.log"; then
  echo "consent fetch untrusted certificate: passed"
else
  echo "consent fetch untrusted certificate: FAILED"; cat "$tmp/out.log"; grep -i "there was" "$tmp/err.log"
  fails=$((fails + 1))
fi
[ "$fails" -eq 0 ] || { echo "consent fetch: $fails case(s) failed"; exit 1; }
echo "consent fetch: passed"
