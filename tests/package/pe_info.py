"""Prints what a user and a host see of a Windows executable or DLL: its
machine type, its version resource and its named exports, one "key: value"
per line, through pefile (Debian's python3-pefile)."""

import sys

import pefile


def main(path):
    pe = pefile.PE(path)
    print(f"machine: {pe.FILE_HEADER.Machine:#06x}")
    if hasattr(pe, "VS_FIXEDFILEINFO"):
        fixed = pe.VS_FIXEDFILEINFO[0]
        for key, high, low in (("FILEVERSION", fixed.FileVersionMS, fixed.FileVersionLS),
                               ("PRODUCTVERSION", fixed.ProductVersionMS, fixed.ProductVersionLS)):
            parts = (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF)
            print(f"{key}: {'.'.join(str(p) for p in parts)}")
    for info in getattr(pe, "FileInfo", [[]])[0]:
        if info.Key != b"StringFileInfo":
            continue
        for table in info.StringTable:
            for key, value in table.entries.items():
                print(f"{key.decode()}: {value.decode()}")
    if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
        for symbol in pe.DIRECTORY_ENTRY_EXPORT.symbols:
            name = symbol.name.decode() if symbol.name else ""
            print(f"export: {name} @{symbol.ordinal}")


if __name__ == "__main__":
    main(sys.argv[1])
