/* Wall time of program runs, for bench/solvers.sh and bench/checker.sh.

   timer RUNS PROGRAM:DIRS... [-- ARG...]
   One run of a job starts PROGRAM once in each directory listed in the file
   DIRS (one a line), one after the other, and waits for each: with the ARGs
   after "--" (none without it), standard output and error on /dev/null, and
   exit status 0 expected. The jobs run in turns, RUNS times each, in a fresh
   random order in each turn (from a fixed seed), so that neither a slow
   spell of a shared machine nor the cost a job leaves behind for the next
   (the previous process's exit) falls on one job more than on another.
   Prints the median wall time of one run of each job in microseconds, one
   line per job, in the order given. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct Job {
    char* program;
    char** dirs;
    size_t dirCount;
    double* micros;
};

/* What every program is started with: its name, then the ARGs. */
static char** programArgv;
static int nullFd;

static void die(const char* what) {
    perror(what);
    exit(2);
}

static void readDirs(struct Job* job, const char* file) {
    FILE* in = fopen(file, "r");
    if (in == NULL) die(file);
    char* line = NULL;
    size_t capacity = 0, allocated = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, in)) > 0) {
        if (line[length - 1] == '\n') line[length - 1] = '\0';
        if (job->dirCount == allocated) {
            allocated = allocated ? 2 * allocated : 16;
            job->dirs = realloc(job->dirs, allocated * sizeof *job->dirs);
            if (job->dirs == NULL) die("realloc");
        }
        job->dirs[job->dirCount++] = strdup(line);
    }
    free(line);
    fclose(in);
}

static double runOnce(const struct Job* job) {
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (size_t i = 0; i < job->dirCount; ++i) {
        const pid_t pid = fork();
        if (pid < 0) die("fork");
        if (pid == 0) {
            if (chdir(job->dirs[i]) != 0 || dup2(nullFd, 1) < 0 || dup2(nullFd, 2) < 0) _exit(126);
            programArgv[0] = job->program;
            execv(job->program, programArgv);
            _exit(127);
        }
        int status = 0;
        if (waitpid(pid, &status, 0) < 0) die("waitpid");
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "%s failed in %s\n", job->program, job->dirs[i]);
            exit(2);
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    return (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
}

static int ascending(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: timer RUNS PROGRAM:DIRS... [-- ARG...]\n");
        return 2;
    }
    const int runs = atoi(argv[1]);
    int jobCount = 0;
    while (jobCount + 2 < argc && strcmp(argv[jobCount + 2], "--") != 0) ++jobCount;
    if (runs < 1 || jobCount < 1) return 2;
    const int argCount = jobCount + 2 < argc ? argc - jobCount - 3 : 0;
    programArgv = calloc((size_t)argCount + 2, sizeof *programArgv);
    if (programArgv == NULL) die("calloc");
    for (int i = 0; i < argCount; ++i) programArgv[i + 1] = argv[jobCount + 3 + i];
    nullFd = open("/dev/null", O_WRONLY);
    if (nullFd < 0) die("/dev/null");
    struct Job* jobs = calloc((size_t)jobCount, sizeof *jobs);
    if (jobs == NULL) die("calloc");
    for (int j = 0; j < jobCount; ++j) {
        char* colon = strrchr(argv[j + 2], ':');
        if (colon == NULL) return 2;
        *colon = '\0';
        jobs[j].program = argv[j + 2];
        readDirs(&jobs[j], colon + 1);
        jobs[j].micros = calloc((size_t)runs, sizeof(double));
        if (jobs[j].micros == NULL) die("calloc");
    }
    for (int j = 0; j < jobCount; ++j) runOnce(&jobs[j]); /* warm the caches once */
    int* order = malloc((size_t)jobCount * sizeof *order);
    if (order == NULL) die("malloc");
    for (int j = 0; j < jobCount; ++j) order[j] = j;
    srand(1);
    for (int r = 0; r < runs; ++r) {
        for (int j = jobCount - 1; j > 0; --j) { /* Fisher-Yates */
            const int other = rand() % (j + 1), swapped = order[j];
            order[j] = order[other];
            order[other] = swapped;
        }
        for (int j = 0; j < jobCount; ++j) jobs[order[j]].micros[r] = runOnce(&jobs[order[j]]);
    }
    for (int j = 0; j < jobCount; ++j) {
        qsort(jobs[j].micros, (size_t)runs, sizeof(double), ascending);
        const double median = runs % 2 ? jobs[j].micros[runs / 2]
                                       : (jobs[j].micros[runs / 2 - 1] + jobs[j].micros[runs / 2]) / 2;
        printf("%.1f\n", median);
    }
    return 0;
}
