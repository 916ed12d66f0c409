// Times a program from its start to the first mapping of a window it owns,
// as a person sees a program open: process start, libraries, reading and
// laying out included. Run it on a display with no other client starting
// windows (xvfb-run), once per data folder:
//
//   xvfb-run -a first_map 9 build/bin/kolven /tmp/cases/header_only
//   xvfb-run -a first_map 9 build/bin/kolven /tmp/cases/ordinary_lines_100000
//
// It starts the program that many times, waits for each window, ends the
// program and prints the fastest and the median time in milliseconds.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// The process id a client window tells in _NET_WM_PID; 0 when it tells none.
long windowPid(Display *display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && format == 32 && count == 1)
        pid = *reinterpret_cast<long *>(data);
    if (data)
        XFree(data);
    return pid;
}

// Milliseconds from starting argv to the mapping of a top-level window of
// its process; a negative number when it ended first.
double oneStart(Display *display, char **argv)
{
    const Clock::time_point begun = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) != 0)
        return -1;
    double ms = -1;
    for (;;) {
        while (XPending(display) == 0) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child)
                return -1;
            XFlush(display);
            struct timespec pause = {0, 200000};
            nanosleep(&pause, nullptr);
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && windowPid(display, event.xmap.window) == child) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
            break;
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_map TIMES PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const int times = std::max(1, std::atoi(argv[1]));
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_map: no X display (run it under xvfb-run)\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        const double one = oneStart(display, argv + 2);
        if (one < 0) {
            std::fprintf(stderr, "first_map: %s ended before it showed a window\n", argv[2]);
            return 1;
        }
        ms.push_back(one);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("fastest %.1f ms, median %.1f ms over %d starts\n", ms.front(), ms[ms.size() / 2], times);
    return 0;
}
