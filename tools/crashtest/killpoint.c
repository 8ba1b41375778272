/* Crash points for the crash test: loaded with LD_PRELOAD, it counts the calls that change files
 * (write, pwrite, writev, ftruncate, fsync, fdatasync, rename, unlink) and kills the process with
 * SIGKILL just before call number DORVI_KILL_AT. A random number kills a start at a random step of
 * its file work, however short the step: the seed copy is a few writes of microseconds, which a
 * kill sent from outside at a random time hardly ever lands in. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static atomic_long calls;
static long kill_at = -1;
static const char *count_file; /* DORVI_KILL_AT=count:<file>: only count, into that file */

static void step(void)
{
    if (kill_at < 0) {
        const char *v = getenv("DORVI_KILL_AT");
        if (v && strncmp(v, "count:", 6) == 0)
            count_file = v + 6;
        kill_at = v && !count_file ? atol(v) : 0;
    }
    const long n = atomic_fetch_add(&calls, 1) + 1;
    if (kill_at > 0 && n == kill_at)
        raise(SIGKILL);
    if (count_file) {
        static __typeof__(open) *real_open;
        static __typeof__(pwrite) *real_pwrite;
        if (!real_open) {
            real_open = (__typeof__(open) *)dlsym(RTLD_NEXT, "open");
            real_pwrite = (__typeof__(pwrite) *)dlsym(RTLD_NEXT, "pwrite");
        }
        char text[32];
        const int len = snprintf(text, sizeof text, "%-20ld\n", n);
        const int fd = real_open(count_file, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            real_pwrite(fd, text, (size_t)len, 0);
            close(fd);
        }
    }
}

#define NEXT(name) static __typeof__(name) *next; if (!next) next = (__typeof__(name) *)dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void *buf, size_t n) { NEXT(write); step(); return next(fd, buf, n); }
ssize_t pwrite(int fd, const void *buf, size_t n, off_t off) { NEXT(pwrite); step(); return next(fd, buf, n, off); }
ssize_t pwrite64(int fd, const void *buf, size_t n, off64_t off) { NEXT(pwrite64); step(); return next(fd, buf, n, off); }
ssize_t writev(int fd, const struct iovec *iov, int cnt) { NEXT(writev); step(); return next(fd, iov, cnt); }
int ftruncate(int fd, off_t len) { NEXT(ftruncate); step(); return next(fd, len); }
int ftruncate64(int fd, off64_t len) { NEXT(ftruncate64); step(); return next(fd, len); }
int fsync(int fd) { NEXT(fsync); step(); return next(fd); }
int fdatasync(int fd) { NEXT(fdatasync); step(); return next(fd); }
int rename(const char *a, const char *b) { NEXT(rename); step(); return next(a, b); }
int renameat(int da, const char *a, int db, const char *b) { NEXT(renameat); step(); return next(da, a, db, b); }
int renameat2(int da, const char *a, int db, const char *b, unsigned flags) { NEXT(renameat2); step(); return next(da, a, db, b, flags); }
int unlink(const char *p) { NEXT(unlink); step(); return next(p); }
