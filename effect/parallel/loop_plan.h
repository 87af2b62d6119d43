// Planning of the parallel index loop, kept apart from any thread so that every rule can be tested
// with chosen numbers: how many tasks a range is worth, how many the shared counter leaves free, and
// which indices each task runs.
#pragma once

#include <atomic>
#include <cstdint>

#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

// Never more tasks per loop (or over all loops of the process together) than this.
constexpr unsigned kVelloraMaxTasks = 8;

// 4 when the processor count is unknown (0), else the processor count up to 8.
unsigned velloraTaskCap(unsigned hardware);

// Tasks the range deserves by its work alone: ceil(count x max(cost, 1) / grain), at least 1, at
// most count and at most cap. count >= 1.
unsigned velloraTasksByWork(long count, long cost, long grain, unsigned cap);

// Tasks a loop may take when `busy` are already reserved: 0 when fewer than 2 are free.
unsigned velloraTasksAvailable(unsigned wanted, unsigned cap, unsigned busy);

// Reserves up to `wanted` tasks on the shared counter; returns how many (0 means run alone).
unsigned velloraReserveTasks(std::atomic<uint32_t> &busy, unsigned cap, unsigned wanted);

// First index of chunk t when count indices are cut into `chunks` contiguous chunks; chunk t runs
// [velloraChunkStart(.., t), velloraChunkStart(.., t + 1)). The larger chunks come last.
long velloraChunkStart(long begin, long count, unsigned chunks, unsigned t);

VELLORA_NAMESPACE_END
