// The checks every native test program counts and reports. Depends on the C
// library only.
//
// CHECK(cond) and EXPECT(cond, format, ...) count one check each; a failed
// one prints its file, line and what failed (the condition, or the printf
// message) to stderr, the first CHECK_SHOWN of them in full. A program whose
// own loop compares many values at once counts them with check_passed().
// main() ends with `return CHECK_REPORT();`, which prints the program's last
// line, "name: N checks: ok" or "name: F of N checks failed" (name: the
// source file's name without its directory and extension), and gives the
// exit status: 0 when every check held.
#pragma once

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

// How many failures are printed; the rest are only counted.
enum { CHECK_SHOWN = 20 };

struct check_tally {
    long checks;
    long failures;
};
inline check_tally check_totals = {0, 0};

// Counts a check; prints a failed one (`file`:`line`: the message). Returns
// `ok`, so that a program can stop checking what depends on it.
__attribute__((format(printf, 4, 5))) static inline bool check_record(bool ok, const char *file, int line,
                                                                      const char *format, ...) {
    check_totals.checks++;
    if (ok) return true;
    if (check_totals.failures++ < CHECK_SHOWN) {
        const char *slash = strrchr(file, '/');
        fprintf(stderr, "%s:%d: ", slash ? slash + 1 : file, line);
        va_list args;
        va_start(args, format);
        vfprintf(stderr, format, args);
        va_end(args);
        fputc('\n', stderr);
    }
    return false;
}

#define CHECK(cond)       check_record((cond), __FILE__, __LINE__, "failed: %s", #cond)
#define EXPECT(cond, ...) check_record((cond), __FILE__, __LINE__, __VA_ARGS__)

// Counts `n` checks that held, compared by the program's own loop.
static inline void check_passed(long n) { check_totals.checks += n; }

// Prints the last line of the program whose source is `file` and returns its
// exit status.
static inline int check_report(const char *file) {
    const char *slash = strrchr(file, '/');
    const char *name = slash ? slash + 1 : file;
    const char *dot = strrchr(name, '.');
    int length = dot ? (int)(dot - name) : (int)strlen(name);
    if (check_totals.failures > 0) {
        printf("%.*s: %ld of %ld checks failed\n", length, name, check_totals.failures, check_totals.checks);
        return 1;
    }
    printf("%.*s: %ld checks: ok\n", length, name, check_totals.checks);
    return 0;
}

#define CHECK_REPORT() check_report(__FILE__)
