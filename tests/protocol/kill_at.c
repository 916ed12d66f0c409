/* Loaded with LD_PRELOAD: ends the process with SIGKILL just before its Nth
 * call that changes a file (N from KOLVEN_KILL_AT), the way a power cut or
 * kill -9 would stop it there. Calls are counted across these functions:
 * write, pwrite, fsync, fdatasync, rename, renameat, renameat2, linkat,
 * ftruncate, truncate, unlink, unlinkat. Nothing happens without the
 * variable. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

static atomic_long calls;

static void step(void)
{
    static long killAt = -1;
    if (killAt < 0) {
        const char *text = getenv("KOLVEN_KILL_AT");
        killAt = text ? atol(text) : 0;
    }
    if (killAt > 0 && atomic_fetch_add(&calls, 1) + 1 == killAt)
        raise(SIGKILL);
}

#define FORWARD(ret, name, params, args)                                                                               \
    ret name params                                                                                                    \
    {                                                                                                                  \
        static ret(*real) params;                                                                                      \
        if (!real)                                                                                                     \
            real = (ret(*) params)dlsym(RTLD_NEXT, #name);                                                             \
        step();                                                                                                        \
        return real args;                                                                                              \
    }

FORWARD(ssize_t, write, (int fd, const void *buf, size_t n), (fd, buf, n))
FORWARD(ssize_t, pwrite, (int fd, const void *buf, size_t n, off_t at), (fd, buf, n, at))
FORWARD(ssize_t, pwrite64, (int fd, const void *buf, size_t n, off_t at), (fd, buf, n, at))
FORWARD(int, fsync, (int fd), (fd))
FORWARD(int, fdatasync, (int fd), (fd))
FORWARD(int, rename, (const char *from, const char *to), (from, to))
FORWARD(int, renameat, (int a, const char *from, int b, const char *to), (a, from, b, to))
FORWARD(int, renameat2, (int a, const char *from, int b, const char *to, unsigned flags), (a, from, b, to, flags))
FORWARD(int, linkat, (int a, const char *from, int b, const char *to, int flags), (a, from, b, to, flags))
FORWARD(int, ftruncate, (int fd, off_t size), (fd, size))
FORWARD(int, ftruncate64, (int fd, off_t size), (fd, size))
FORWARD(int, truncate, (const char *path, off_t size), (path, size))
FORWARD(int, unlink, (const char *path), (path))
FORWARD(int, unlinkat, (int fd, const char *path, int flags), (fd, path, flags))
