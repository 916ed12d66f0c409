/* Loaded with LD_PRELOAD: waits KOLVEN_SLOW_RENAME_MS milliseconds before
 * each rename, so that a writer stays between reading a file and replacing
 * it long enough for another writer to meet it there, or to be killed while
 * its temporary file exists. Nothing changes without the variable. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

static void pause_first(void)
{
    const char *text = getenv("KOLVEN_SLOW_RENAME_MS");
    const long ms = text ? atol(text) : 0;
    if (ms <= 0)
        return;
    struct timespec delay = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&delay, &delay) != 0) {}
}

int rename(const char *from, const char *to)
{
    static int (*real)(const char *, const char *);
    if (!real)
        real = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    pause_first();
    return real(from, to);
}

int renameat(int a, const char *from, int b, const char *to)
{
    static int (*real)(int, const char *, int, const char *);
    if (!real)
        real = (int (*)(int, const char *, int, const char *))dlsym(RTLD_NEXT, "renameat");
    pause_first();
    return real(a, from, b, to);
}
