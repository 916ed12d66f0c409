/* Loaded with LD_PRELOAD: stops the process with SIGSTOP at one of its calls
 * that change a file (the calls kill_at.c counts), the way a computer that
 * sleeps or a process held up by the system would sit between two steps.
 * The test acts meanwhile and lets it go on with SIGCONT, or ends it.
 *
 * KOLVEN_PAUSED_FILE  where the process writes its number just before it
 *                     stops; nothing happens without it
 * KOLVEN_PAUSE_FILE   only calls on a file of this name count: a path the
 *                     call is given (either of a rename's), or the file a
 *                     descriptor is open on
 * KOLVEN_PAUSE_CALL   only calls of this name count ("write", "rename")
 * KOLVEN_PAUSE_AT     the counted call to stop at, from 1 (the default)
 * KOLVEN_PAUSE_AFTER  "1": stop just after that call returns, not before
 *
 * It stops once. A file's name rather than a call's number picks the
 * step, so that a writer that makes more or fewer calls on the way stops
 * at the same step. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static atomic_long counted;
static atomic_int stopped;
/* The shim's own calls (writing the marker) are neither counted nor stopped. */
static __thread int inShim;

static const char *setting(const char *name)
{
    const char *value = getenv(name);
    return value && *value ? value : NULL;
}

static int sameName(const char *path)
{
    const char *wanted = setting("KOLVEN_PAUSE_FILE");
    if (!wanted)
        return 1;
    if (!path)
        return 0;
    const char *slash = strrchr(path, '/');
    return strcmp(slash ? slash + 1 : path, wanted) == 0;
}

static int onPath(const char *path) { return sameName(path); }

static int onPaths(const char *from, const char *to) { return sameName(from) || sameName(to); }

static int onDescriptor(int fd)
{
    if (!setting("KOLVEN_PAUSE_FILE"))
        return 1;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return 0;
    target[n] = '\0';
    return sameName(target);
}

/* Whether calls are still looked at: asked first, so that a call's file is
 * looked up only then. */
static int armed(void) { return !inShim && !stopped && setting("KOLVEN_PAUSED_FILE"); }

/* Whether this call, on the file looked for, is the one to stop at. */
static int isTheOne(const char *call)
{
    const char *wanted = setting("KOLVEN_PAUSE_CALL");
    if (wanted && strcmp(wanted, call) != 0)
        return 0;
    const char *at = setting("KOLVEN_PAUSE_AT");
    const long n = at ? atol(at) : 1;
    return atomic_fetch_add(&counted, 1) + 1 == n;
}

static void stopHere(void)
{
    if (atomic_exchange(&stopped, 1))
        return;
    const int saved = errno;
    inShim = 1;
    /* Written whole under another name first: the test never reads half a number. */
    const char *marker = setting("KOLVEN_PAUSED_FILE");
    char draft[4096];
    snprintf(draft, sizeof draft, "%s.new", marker);
    const int fd = open(draft, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char pid[32];
        const int n = snprintf(pid, sizeof pid, "%ld\n", (long)getpid());
        if (write(fd, pid, (size_t)n) == n && close(fd) == 0)
            rename(draft, marker);
    }
    inShim = 0;
    raise(SIGSTOP);
    errno = saved;
}

static int pauseAfter(void)
{
    const char *after = setting("KOLVEN_PAUSE_AFTER");
    return after && strcmp(after, "1") == 0;
}

#define FORWARD(ret, name, params, args, onTheFile)                                                                    \
    ret name params                                                                                                    \
    {                                                                                                                  \
        static ret(*real) params;                                                                                      \
        if (!real)                                                                                                     \
            real = (ret(*) params)dlsym(RTLD_NEXT, #name);                                                             \
        const int here = armed() && (onTheFile) && isTheOne(#name);                                                    \
        if (here && !pauseAfter())                                                                                     \
            stopHere();                                                                                                \
        const ret result = real args;                                                                                  \
        if (here && pauseAfter())                                                                                      \
            stopHere();                                                                                                \
        return result;                                                                                                 \
    }

FORWARD(ssize_t, write, (int fd, const void *buf, size_t n), (fd, buf, n), onDescriptor(fd))
FORWARD(ssize_t, pwrite, (int fd, const void *buf, size_t n, off_t at), (fd, buf, n, at), onDescriptor(fd))
FORWARD(ssize_t, pwrite64, (int fd, const void *buf, size_t n, off_t at), (fd, buf, n, at), onDescriptor(fd))
FORWARD(int, fsync, (int fd), (fd), onDescriptor(fd))
FORWARD(int, fdatasync, (int fd), (fd), onDescriptor(fd))
FORWARD(int, rename, (const char *from, const char *to), (from, to), onPaths(from, to))
FORWARD(int, renameat, (int a, const char *from, int b, const char *to), (a, from, b, to), onPaths(from, to))
FORWARD(int, renameat2, (int a, const char *from, int b, const char *to, unsigned flags), (a, from, b, to, flags),
        onPaths(from, to))
FORWARD(int, linkat, (int a, const char *from, int b, const char *to, int flags), (a, from, b, to, flags),
        onPaths(from, to))
FORWARD(int, ftruncate, (int fd, off_t size), (fd, size), onDescriptor(fd))
FORWARD(int, ftruncate64, (int fd, off_t size), (fd, size), onDescriptor(fd))
FORWARD(int, truncate, (const char *path, off_t size), (path, size), onPath(path))
FORWARD(int, unlink, (const char *path), (path), onPath(path))
FORWARD(int, unlinkat, (int fd, const char *path, int flags), (fd, path, flags), onPath(path))
