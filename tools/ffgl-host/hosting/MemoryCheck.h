#pragma once

#include <cstdint>
#include <string>

// Whether the memory a command is about to ask for can be had, asked before
// asking, so that a size too large ends with one line instead of the
// process being killed halfway through (or the machine swapping).

// What the system can give this process now: memory available without
// swapping, bounded by the process's address-space limit; 0 when unknown.
std::uint64_t AvailableMemory();

// False with a one-line reason naming `what` when `bytes` is more than
// AvailableMemory(); true when it fits or nothing is known.
bool CheckMemoryFor(const std::string& what, std::uint64_t bytes, std::string& error);
