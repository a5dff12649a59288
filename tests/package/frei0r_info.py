"""Prints the plugin info a frei0r host reads from a filter (name, frei0r
API version, the filter's own major and minor version), one "key: value"
per line, calling f0r_init / f0r_get_plugin_info / f0r_deinit as a host
does."""

import ctypes
import sys


class PluginInfo(ctypes.Structure):
    # f0r_plugin_info_t of frei0r.h
    _fields_ = [
        ("name", ctypes.c_char_p),
        ("author", ctypes.c_char_p),
        ("plugin_type", ctypes.c_int),
        ("color_model", ctypes.c_int),
        ("frei0r_version", ctypes.c_int),
        ("major_version", ctypes.c_int),
        ("minor_version", ctypes.c_int),
        ("num_params", ctypes.c_int),
        ("explanation", ctypes.c_char_p),
    ]


def main(path):
    library = ctypes.CDLL(path)
    library.f0r_init.restype = ctypes.c_int
    library.f0r_get_plugin_info.argtypes = [ctypes.POINTER(PluginInfo)]
    if library.f0r_init() != 1:
        sys.exit(f"{path}: f0r_init failed")
    info = PluginInfo()
    library.f0r_get_plugin_info(ctypes.byref(info))
    print(f"name: {info.name.decode() if info.name else ''}")
    print(f"frei0r_version: {info.frei0r_version}")
    print(f"major_version: {info.major_version}")
    print(f"minor_version: {info.minor_version}")
    library.f0r_deinit()


if __name__ == "__main__":
    main(sys.argv[1])
