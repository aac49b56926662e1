#!/usr/bin/env bash
# The diagram library's fetch without the network: a checked copy is kept without fetching; a damaged
# copy is removed and fetched again; a tarball that does not match the pinned integrity stops with the
# reason and leaves nothing behind.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/fetch-mermaid
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "fetch-mermaid: $*" >&2; exit 1; }

dest=$work/mermaid
mkdir -p "$dest"
echo 'globalThis.mermaid = {};' > "$dest/mermaid.min.js"
sha512sum "$dest/mermaid.min.js" | cut -d' ' -f1 > "$dest/mermaid.min.js.sha512"
# A fetch would fail on this address, so passing proves nothing was fetched.
TARVO_MERMAID_DIR=$dest TARVO_MERMAID_TARBALL_URL=file://$work/nowhere.tgz "$script" > "$work/kept.log" 2>&1 ||
  fail "a checked copy was fetched again: $(cat "$work/kept.log")"
[ -s "$dest/mermaid.min.js" ] || fail "the checked copy is gone"

echo 'damaged' >> "$dest/mermaid.min.js"
mkdir -p "$work/package/dist"
echo 'not the release' > "$work/package/dist/mermaid.min.js"
echo 'licence' > "$work/package/LICENSE"
tar -czf "$work/other.tgz" -C "$work" package
if TARVO_MERMAID_DIR=$dest TARVO_MERMAID_TARBALL_URL=file://$work/other.tgz "$script" > "$work/mismatch.log" 2>&1; then
  fail "a tarball that does not match the pin was taken"
fi
grep -q "does not match its pinned integrity" "$work/mismatch.log" || fail "the refusal gives no reason: $(cat "$work/mismatch.log")"
grep -q "setup: fetching mermaid" "$work/mismatch.log" || fail "the damaged copy was not fetched again"
[ ! -e "$dest/mermaid.min.js" ] || fail "the damaged copy is still there"
echo "fetch-mermaid: kept a checked copy, refetched a damaged one, refused a tarball off the pin"
