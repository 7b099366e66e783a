#pragma once
// Peak resident memory of this process, for benchmark counters.

// Starts a new peak from the current resident size (Linux: clear_refs 5).
void ResetPeakMemory();
// The peak resident size since the last reset, in MiB (VmHWM).
double PeakMemoryMiB();
