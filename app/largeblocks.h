#pragma once

// Has every block of a mebibyte or more mapped on its own, so that freeing
// it gives its memory back to the system. The window makes and drops texts
// of many megabytes (a long view, the edit text, what a month's calendar
// reads); glibc would raise its threshold for such mappings after the first
// of them is freed and keep the later ones in its heap, where the window's
// resident memory stays high after they are gone. Call before the first
// allocation that matters. Does nothing where the C library is not glibc.
void returnLargeBlocksWhenFreed();
