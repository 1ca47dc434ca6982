#pragma once

namespace korvane {

/// Keeps freed heap memory in the process instead of handing it back to the kernel after every
/// burst: reading a large vault back allocates and frees hundreds of megabytes of small strings,
/// and glibc's default trimming made the next read fault all of those pages in again (a third of
/// the read's time at 100,000 entries). Call once, first thing in main. No effect off glibc.
void tuneHeapForLargeVaults();

} // namespace korvane
