"""Prints the keys of an ISF file's JSON header (the first /*{ ... }*/
comment) that name versions: ISFVSN and VSN, as "key: value" lines."""

import json
import sys


def main(path):
    text = open(path, encoding="utf-8").read()
    start = text.find("/*")
    end = text.find("*/", start)
    if start < 0 or end < 0:
        sys.exit(f"{path}: no /* ... */ header")
    header = json.loads(text[start + 2:end])
    for key in ("ISFVSN", "VSN"):
        if key in header:
            print(f"{key}: {header[key]}")


if __name__ == "__main__":
    main(sys.argv[1])
