// ejudge's advanced layout: problems/NAME/ with the tests and the release
// build's programs, and the lines for the contest's serve.cfg.

#include "export/writers.hpp"

#include <cstdio>

namespace exporter {

namespace {

// A serve.cfg string value, in double quotes.
std::string quoted(const std::string& text) {
    // A backslash goes before each double quote and each backslash, so that neither ends the value
    // early nor escapes what follows: a"b becomes "a\"b" with its outer quotes. All other
    // characters pass unchanged.
    std::string out = "\"";
    for (const char c : text) out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

std::string number(int value) { return std::to_string(value); }

// ejudge's default test pattern, %03d.dat.
std::string testFile(int test) {
    // Three digits is a minimum width: 7 gives 007.dat and 1000 gives 1000.dat. Sixteen bytes hold
    // any 32-bit int, up to 11 characters, with the suffix and the terminating null.
    char name[16];
    std::snprintf(name, sizeof name, "%03d.dat", test);
    return name;
}

// The value is written as it stands, so string values must come through quoted, while numbers and
// sizes go in bare. The comment must be a single line, since only its start gets the "# ".
std::string option(const std::string& comment, const std::string& name, const std::string& value) {
    return "# " + comment + "\n" + name + " = " + value + "\n";
}

}  // namespace

// Fills problems/NAME/ below `dir` and puts serve.cfg beside problems/, not in it. Tests keep the
// package's own CR LF bytes here, unlike the Kattis writers, which use the LF form.
void writeEjudge(const Model& model, const fs::path& dir) {
    const twinroot::Package& package = model.package;
    const fs::path problem = dir / "problems" / package.name;
    for (const Test& test : model.tests) writeText(problem / "tests" / testFile(test.number), test.bytes);
    // Judging runs binaries only; with no source beside a command, ejudge's
    // generated Makefile has no rule that would rebuild it.
    for (const File& binary : model.binaries) writeExecutable(problem / binary.name, binary.bytes);

    const std::string name = package.name;
    // A range such as 1-2, or just 1 when the first and last sample are the same test; open_tests
    // below uses it.
    const std::string samples =
        number(package.firstSample) + (package.lastSample == package.firstSample ? "" : "-" + number(package.lastSample));
    // Wall-clock time: three times the CPU time, in whole seconds.
    const int wallSeconds = (3 * package.timeLimitMs + 999) / 1000;
    std::string cfg =
        "# " + name + " for ejudge: in the contest's conf/serve.cfg, set the two global options\n"
        "# below where that file has them already (before its first section), and add the\n"
        "# [problem] section; copy problems/" + name + "/ into its problems directory.\n\n";
    // This option and the next are global, so they must come before the [problem] line; what
    // follows that line belongs to the problem.
    cfg += option("Scores, needed for a valuer that gives them; every test is run after a failed one, so every test "
                  "reaches the valuer.",
                  "score_system", "kirov");
    cfg += option("Each problem in problems/<internal_name>/, its tests in tests/ and its commands beside them.",
                  "advanced_layout", "1");
    cfg += "\n[problem]\n";
    cfg += option("The problem's number in the contest.", "id", "1");
    cfg += option("Names the problem's directory, problems/" + name + ".", "internal_name", quoted(name));
    cfg += option("The name in the submission form and the standings.", "short_name", quoted("A"));
    cfg += option("The full name.", "long_name", quoted(package.title));
    cfg += option("The solution reads its input from a file, not from standard input,", "use_stdin", "0");
    cfg += option("and writes its output to a file, not to standard output.", "use_stdout", "0");
    // The input and output names, NAME.in and NAME.out, are the same ones that solverAnswer in
    // model.cpp uses when it runs the package's solver.
    cfg += option("The test is copied into the solution's working directory under this name.", "input_file",
                  quoted(name + ".in"));
    cfg += option("The checker gets this file as its OUTPUT; a run that wrote none is a presentation error.",
                  "output_file", quoted(name + ".out"));
    cfg += option("No answer files: every valid X is right, and the checker gets INPUT OUTPUT (tests are tests/" +
                      testFile(1) + " to " + testFile(package.testCount()) + ", the default pattern).",
                  "use_corr", "0");
    // The command is a bare file name, so the binary copied above must be called checker, and
    // likewise valuer for valuer_cmd.
    cfg += option("problems/" + name + "/checker: 0 accepted, 4 presentation error, 5 wrong answer, 6 check failed.",
                  "check_cmd", quoted("checker"));
    // This count includes group 0, the samples' group, which the Kattis writers leave out of their
    // secret groups.
    cfg += option("problems/" + name + "/valuer: the score from the " + number(static_cast<int>(package.groups.size())) +
                      " all-or-nothing groups.",
                  "valuer_cmd", quoted("valuer"));
    cfg += option("The valuer's largest score.", "full_score", number(package.fullScore()));
    cfg += option("CPU time per test.", "time_limit_millis", number(package.timeLimitMs));
    // Rounded up: 1500 ms of CPU time makes 4500 ms, written as 5.
    cfg += option("Wall-clock time per test, in seconds.", "real_time_limit", number(wallSeconds));
    cfg += option("Memory, as address space.", "max_vm_size", number(package.memoryLimitMib) + "M");
    cfg += option("The stack may use all of it.", "max_stack_size", number(package.memoryLimitMib) + "M");
    cfg += option("Contestants see the full results of the examples, tests " + number(package.firstSample) + " to " +
                      number(package.lastSample) + ".",
                  "open_tests", quoted(samples + ":full"));
    writeText(dir / "serve.cfg", cfg);
}

}  // namespace exporter
