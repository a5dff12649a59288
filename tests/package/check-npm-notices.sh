#!/usr/bin/env bash
# Every production package in web/package-lock.json (what npm ls --prod
# shows, nested ones included) is named in THIRD_PARTY_NOTICES, whose npm
# list has one "  NAME VERSION (LICENCE)" line per package.
# Usage: check-npm-notices.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1
lock="$source_dir/web/package-lock.json"
[ -f "$lock" ] || skip "no web/package-lock.json in this tree: nothing to check"

missing=$(node - "$lock" "$source_dir/THIRD_PARTY_NOTICES" <<'JS'
const fs = require("fs");
const [lockPath, noticesPath] = process.argv.slice(2);
const lock = JSON.parse(fs.readFileSync(lockPath, "utf8"));
const named = new Set();
for (const line of fs.readFileSync(noticesPath, "utf8").split("\n")) {
  const match = line.match(/^  (\S+) \S+ \(/);
  if (match) named.add(match[1]);
}
const wanted = new Set();
if (lock.packages) {
  for (const [path, entry] of Object.entries(lock.packages)) {
    if (path === "" || entry.dev || entry.devOptional || entry.link) continue;
    wanted.add(entry.name || path.slice(path.lastIndexOf("node_modules/") + 13));
  }
} else {
  const walk = (deps) => {
    for (const [name, entry] of Object.entries(deps || {})) {
      if (!entry.dev) wanted.add(name);
      walk(entry.dependencies);
    }
  };
  walk(lock.dependencies);
}
const missing = [...wanted].filter((name) => !named.has(name)).sort();
console.log(missing.join(" "));
console.error(`${wanted.size} production packages in the lock file`);
JS
)
[ -z "$missing" ] || problem "production packages of web/package-lock.json not named in THIRD_PARTY_NOTICES: $missing"
finish
