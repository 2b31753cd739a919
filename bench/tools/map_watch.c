// SPDX-License-Identifier: GPL-3.0-or-later
/* Starts a program the way a user does and watches it from outside: the time until
 * its first top-level window is mapped on the X display, then, after the program has
 * settled, its resident and proportional memory from /proc/<pid>/smaps_rollup.
 *
 *   map_watch SETTLE_SECONDS TIMEOUT_SECONDS -- PROGRAM [ARG...]
 *
 * Prints one line "map_ms=<ms> rss_kb=<kB> pss_kb=<kB>" (map_ms=-1 when no window
 * appeared in time), then ends the program (SIGTERM, then SIGKILL). */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void read_memory(pid_t pid, long* rss, long* pss) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)pid);
    FILE* f = fopen(path, "r");
    *rss = *pss = -1;
    if (!f) return;
    while (fgets(line, sizeof line, f)) {
        if (!strncmp(line, "Rss:", 4)) *rss = atol(line + 4);
        else if (!strncmp(line, "Pss:", 4)) *pss = atol(line + 4);
    }
    fclose(f);
}

static int child_gone(pid_t pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) == pid;
}

int main(int argc, char** argv) {
    if (argc < 5 || strcmp(argv[3], "--") != 0) {
        fprintf(stderr, "usage: %s SETTLE_SECONDS TIMEOUT_SECONDS -- PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    const double settle = atof(argv[1]), timeout = atof(argv[2]);
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "map_watch: cannot open the display %s\n", getenv("DISPLAY") ? getenv("DISPLAY") : "(unset)");
        return 2;
    }
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("map_watch: fork");
        return 2;
    }
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[4], argv + 4);
        fprintf(stderr, "map_watch: cannot start %s: %s\n", argv[4], strerror(errno));
        _exit(127);
    }

    /* The first window mapped as a child of the root (a window manager's frame or the
     * program's own window); override-redirect popups of other clients do not count. */
    double mapped = -1;
    const int fd = ConnectionNumber(dpy);
    while (mapped < 0 && now_ms() - start < timeout * 1000) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect && mapped < 0)
                mapped = now_ms() - start;
        }
        if (mapped >= 0 || child_gone(pid)) break;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        struct timeval tv = {0, 20000};
        select(fd + 1, &set, NULL, NULL, &tv);
    }

    long rss = -1, pss = -1;
    if (mapped >= 0) {
        const double until = start + settle * 1000;
        while (now_ms() < until && !child_gone(pid)) usleep(50000);
        read_memory(pid, &rss, &pss);
    }
    printf("map_ms=%.1f rss_kb=%ld pss_kb=%ld\n", mapped, rss, pss);
    fflush(stdout);

    kill(pid, SIGTERM);
    for (int i = 0; i < 40; ++i) {
        int status;
        if (waitpid(pid, &status, WNOHANG) != 0) { XCloseDisplay(dpy); return 0; }
        usleep(50000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    XCloseDisplay(dpy);
    return 0;
}
