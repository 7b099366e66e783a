#include "MemoryPolicy.h"

#include <malloc.h>

namespace {

constexpr int kMapFrom = 256 * 1024;   // a block this large is mapped on its own
constexpr int kTrimFrom = 512 * 1024;  // free space past this at a heap's end goes back

}  // namespace

// A year-end run takes and frees large blocks (a company's rows, the merged
// document's chunks, deflated on every core). With the allocator's own
// thresholds, which grow with every large block freed, those blocks stay
// resident after the run in the main heap and in each deflating thread's
// heap, so that every later run of the session starts tens of MiB higher.
// Fixed thresholds give them back as they are freed.
void SetMemoryPolicy()
{
    mallopt(M_MMAP_THRESHOLD, kMapFrom);
    mallopt(M_TRIM_THRESHOLD, kTrimFrom);
}
