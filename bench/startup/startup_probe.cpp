/* Starts one program and measures it from outside, the way a user sees it:
 * the time from exec until its first top-level window is mapped (MapNotify
 * on the root window, seen by this X client), then, after a settling time,
 * its resident memory (VmRSS) and the number of shared objects it has mapped.
 * Also the processor time its threads had used when the window was mapped:
 * on a busy machine it varies much less than the time on the clock.
 * The program is then terminated. Prints one line:
 *   <seconds> <rss kB> <shared objects> <processor ms>
 * or "fail <why>" and exits 1.
 *
 *   startup_probe [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]
 */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static double now_s(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static long rss_kb(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmRSS:", 6) == 0)
            kb = strtol(line + 6, NULL, 10);
    fclose(f);
    return kb;
}

/* Distinct mapped files whose name has ".so" in it (libraries and plugins). */
static int shared_objects(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/maps", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    enum { kMax = 1024 };
    static char* seen[kMax];
    int count = 0;
    char line[4096];
    while (fgets(line, sizeof line, f) && count < kMax) {
        char* name = strchr(line, '/');
        if (!name || !strstr(name, ".so"))
            continue;
        name[strcspn(name, "\n")] = '\0';
        int known = 0;
        for (int i = 0; i < count && !known; ++i)
            known = strcmp(seen[i], name) == 0;
        if (!known)
            seen[count++] = strdup(name);
    }
    fclose(f);
    for (int i = 0; i < count; ++i)
        free(seen[i]);
    return count;
}

/* Processor time of the whole process so far, in ms: every thread, those
   that have ended included (a start-up helper thread may be gone by the time
   the window maps). */
static double cpu_ms(pid_t pid)
{
    clockid_t clock;
    struct timespec t;
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        return -1;
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void stop_child(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

static int fail(const char* why)
{
    printf("fail %s\n", why);
    return 1;
}

int main(int argc, char* argv[])
{
    int settle_ms = 1000, timeout_ms = 30000, i = 1;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (strcmp(argv[i], "--settle-ms") == 0 && i + 1 < argc)
            settle_ms = atoi(argv[++i]);
        else if (strcmp(argv[i], "--timeout-ms") == 0 && i + 1 < argc)
            timeout_ms = atoi(argv[++i]);
        else {
            fprintf(stderr,
                    "usage: startup_probe [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]\n");
            return 2;
        }
    }
    if (i + 1 >= argc) {
        fprintf(stderr, "startup_probe: no program given\n");
        return 2;
    }
    char** program = argv + i + 1;

    xcb_connection_t* x = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(x))
        return fail("no X display");
    const int xfd = xcb_get_file_descriptor(x);
    fcntl(xfd, F_SETFD, FD_CLOEXEC);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    /* A round trip: the mask is in force before the program starts. */
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), NULL));

    const double start = now_s();
    const pid_t pid = fork();
    if (pid < 0)
        return fail("fork");
    if (pid == 0) {
        execvp(program[0], program);
        _exit(127);
    }

    double mapped = -1;
    double cpu = -1;
    while (mapped < 0) {
        xcb_generic_event_t* e;
        while (mapped < 0 && (e = xcb_poll_for_event(x)) != NULL) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const xcb_map_notify_event_t* m = (const xcb_map_notify_event_t*)e;
                /* Menus and tool tips bypass the window manager; a top-level window does not. */
                if (m->event == root && !m->override_redirect) {
                    mapped = now_s();
                    cpu = cpu_ms(pid);
                }
            }
            free(e);
        }
        if (mapped >= 0)
            break;
        if (xcb_connection_has_error(x)) {
            stop_child(pid);
            return fail("X connection lost");
        }
        if (waitpid(pid, NULL, WNOHANG) == pid)
            return fail("the program ended before showing a window");
        if ((now_s() - start) * 1000 > timeout_ms) {
            stop_child(pid);
            return fail("no window within the time-out");
        }
        struct pollfd p = {xfd, POLLIN, 0};
        poll(&p, 1, 5);
    }

    struct timespec settle = {settle_ms / 1000, (long)(settle_ms % 1000) * 1000000L};
    while (nanosleep(&settle, &settle) != 0 && errno == EINTR) {
    }
    const long rss = rss_kb(pid);
    const int libs = shared_objects(pid);
    stop_child(pid);
    xcb_disconnect(x);
    printf("%.4f %ld %d %.1f\n", mapped - start, rss, libs, cpu);
    return 0;
}
