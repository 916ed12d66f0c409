/* Loaded with LD_PRELOAD: widens the gap before a writer's swaps, where
 * another program's rename can land. Before each of the process's first
 * KOLVEN_SWAP_COUNT renameat2 calls with RENAME_EXCHANGE (1 without the
 * variable) it creates the file KOLVEN_SWAP_SIGNAL.N (N counting from 1),
 * so that the other program knows it may go, then sleeps
 * KOLVEN_SWAP_DELAY_MS. Nothing happens without KOLVEN_SWAP_SIGNAL. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int swaps;

int renameat2(int a, const char *from, int b, const char *to, unsigned flags)
{
    static int (*real)(int, const char *, int, const char *, unsigned);
    if (!real)
        real = (int (*)(int, const char *, int, const char *, unsigned))dlsym(RTLD_NEXT, "renameat2");
    const char *signal = getenv("KOLVEN_SWAP_SIGNAL");
    const char *count = getenv("KOLVEN_SWAP_COUNT");
    if (signal && (flags & RENAME_EXCHANGE) && swaps < (count ? atoi(count) : 1)) {
        char name[4096];
        snprintf(name, sizeof name, "%s.%d", signal, ++swaps);
        const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            close(fd);
        const char *delay = getenv("KOLVEN_SWAP_DELAY_MS");
        const long ms = delay ? atol(delay) : 300;
        const struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
        nanosleep(&wait, NULL);
    }
    return real(a, from, b, to, flags);
}
