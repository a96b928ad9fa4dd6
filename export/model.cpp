/*
 * Gathers everything the format writers need into one Model, so that they work from the same data.
 * readModel reads the package description first, since the tests, solutions and groups that follow
 * are looked up through it. Answers are not stored in the source tree but come from running the
 * solver on each test and each invalid-output input. The helpers check what they read and throw
 * through fail, so a mismatch ends the export before main creates anything in the output folder.
 */
#include "export/model.hpp"
#include "tests/process.hpp"
#include "tests/support.hpp"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace exporter {

namespace {

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

// The compile line that FOLDER/README.md gives a contest system for PROGRAM:
// the line set as code in its "## Compile line" section that names
// "-o PROGRAM", the one place that states it; with c++, the compiler that the
// Kattis formats promise, in place of its g++.
std::string compileLine(const fs::path& root, const std::string& folder, const std::string& program) {
    // Any other "## " heading closes the section. A code line has exactly four spaces of indent;
    // deeper ones are skipped.
    std::istringstream readme(twinroot::readFile(root / folder / "README.md"));
    std::vector<std::string> found;
    bool inSection = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("## ")) inSection = line == "## Compile line";
        else if (inSection && line.starts_with("    ") && line.size() > 4 && line[4] != ' ') {
            const std::string code = line.substr(4);
            // The program's name must end the line or be followed by a space, so that "-o
            // checker2" is not taken for checker.
            if (code.ends_with(" -o " + program) || code.find(" -o " + program + " ") != std::string::npos)
                found.push_back(code);
        }
    }
    // No match and several matches both fail, as either leaves the line to use in doubt.
    if (found.size() != 1 || !found.front().starts_with("g++ "))
        fail("no single g++ compile line for " + program + " in " + folder + "/README.md");
    // Only the three characters "g++" are dropped; the space after them stays.
    return "c++" + found.front().substr(3);
}

// What the search solver writes for a test, run in a directory of its own.
std::string solverAnswer(const Sources& sources, const std::string& name, const std::string& input) {
    // The solver reads NAME.in and writes NAME.out in its working directory. The answer is read
    // into the result before `dir` goes out of scope.
    const twinroot::TempDir dir("twinroot-export");
    twinroot::writeFile(dir.path / (name + ".in"), input);
    const twinroot_test::RunResult run = twinroot_test::runProgram(sources.solver, {}, "", dir.path);
    if (run.exitStatus != 0) fail("the solver failed on " + input + ": " + run.err);
    return twinroot::readFile(dir.path / (name + ".out"));
}

// `bytes` with each CR LF turned into LF; none when the result would not
// give back `bytes` through crlf.
std::string withoutCr(const std::string& bytes, const std::string& what) {
    // Only a CR directly before an LF is dropped; any other CR stays. The round trip then finds a
    // bare LF: "5\n" is unchanged here but comes back as "5\r\n", which differs, so it fails.
    std::string lf;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf += bytes[i];
    if (withCrLf(lf) != bytes) fail(what + " has an LF without CR before it, which its LF form cannot keep");
    return lf;
}

// The files of a folder with extension `extension`, by name.
std::vector<fs::path> filesWith(const fs::path& dir, const std::string& extension) {
    // Directory iteration has no set order; sorting makes the export the same on every run.
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The one line of a case's description file.
std::string description(const fs::path& file) {
    // The text must have its only line break at the very end, which is then removed, leaving a
    // single line for the YAML files.
    std::string text = twinroot::readFile(file);
    if (text.empty() || !text.ends_with('\n') || text.find('\n') != text.size() - 1 || text.find('\r') != std::string::npos)
        fail(file.string() + " must hold one line");
    text.pop_back();
    return text;
}

// Only the file name is kept, so files from different source folders land side by side, where the
// compile lines expect them.
File file(const fs::path& path) { return {path.filename().string(), twinroot::readFile(path)}; }

}  // namespace

// Must do the same as crlf.cpp, including CR LF becoming CR CR LF, because withoutCr relies on it
// to foresee what the filter will give back.
std::string withCrLf(const std::string& lf) {
    std::string crlf;
    for (const char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

// `package` refers into `model`, so it is filled before anything else reads it.
Model readModel(const Sources& sources) {
    Model model;
    model.package = twinroot::readPackage(sources.root / "package.txt");
    const twinroot::Package& package = model.package;

    for (int number = 1; number <= package.testCount(); ++number) {
        const std::string name = twinroot_test::twoDigits(number);
        const std::string bytes = twinroot::readFile(sources.root / "data" / name);
        // Braced initializers run left to right, so a test with wrong line ends fails before the
        // solver is started on it. The solver gets the CR LF bytes.
        model.tests.push_back({number, name, bytes, withoutCr(bytes, "data/" + name),
                               solverAnswer(sources, package.name, bytes), package.groupOf(number)});
    }

    for (const twinroot::PackageSolution& solution : package.solutions) {
        const std::string extension = solution.source.extension().string();
        if (extension != ".cpp" && extension != ".c")
            fail(solution.source.string() + ": only C and C++ solutions can be built for standard input and output");
        std::string source = "// Standard input and output: the package builds this file with these definitions.\n"
                             "#define TWINROOT_STDIO\n";
        // Each definition is copied because replace changes it: "N=5" becomes "#define N 5". It
        // must contain an "=", or replace throws std::out_of_range and the export stops.
        for (std::string definition : solution.definitions)
            source += "#define " + definition.replace(definition.find('='), 1, " ") + "\n";
        // The #line makes compiler messages count from the solution's own first line, not from the
        // added definitions.
        source += "#line 1\n" + twinroot::readFile(sources.root / solution.source);
        model.submissions.push_back({solution.name + extension, source, solution.score});
    }

    // A maxN of 0 means no bound: the 2025-09 writer then gives the case no max_n argument.
    for (const fs::path& input : filesWith(sources.root / "export/invalid_input", ".in"))
        model.invalidInputs.push_back({input.stem().string(), twinroot::readFile(input),
                                       description(fs::path(input).replace_extension(".txt")), 0});
    // Group 0 holds the samples and is skipped, as is a group whose bound is the package's own.
    // For a bound of 100 the case holds 101, the smallest n that the bound validator rejects.
    for (std::size_t group = 1; group < package.groups.size(); ++group) {
        const int maxN = package.groups[group].maxN;
        if (maxN == package.maxN) continue;
        model.invalidInputs.push_back({"above_bound_of_group" + std::to_string(group), std::to_string(maxN + 1) + "\n",
                                       "n = " + std::to_string(maxN + 1) + ", above the bound of group " +
                                           std::to_string(group) + ", n <= " + std::to_string(maxN),
                                       maxN});
    }
    // These inputs are stored with LF, so they are converted for the solver but kept as stored for
    // the writer. Each needs an .out and a .txt file of the same name beside it.
    for (const fs::path& input : filesWith(sources.root / "export/invalid_output", ".in")) {
        const std::string bytes = twinroot::readFile(input);
        model.invalidOutputs.push_back({input.stem().string(), bytes, solverAnswer(sources, package.name, withCrLf(bytes)),
                                        twinroot::readFile(fs::path(input).replace_extension(".out")),
                                        description(fs::path(input).replace_extension(".txt"))});
    }

    model.statement = twinroot::readFile(sources.statement);
    const std::string crlfLine = "c++ -O2 -std=c++17 crlf.cpp -o crlf";
    // The build script runs the compile lines in order, joined by &&, in the folder that holds
    // these files. The run script then needs both programs, crlf and validator, under exactly
    // these names.
    model.validator = {{file(sources.root / "validator/validator.cpp"), file(sources.root / "validator/testlib.h"),
                        file(sources.root / "export/crlf.cpp")},
                       {compileLine(sources.root, "validator", "validator"), crlfLine}};
    model.bound = {{file(sources.root / "export/bound.cpp")}, {"c++ -O2 -std=c++17 bound.cpp -o bound"}};
    model.checker = {{file(sources.root / "checker/checker.cpp"), file(sources.root / "export/crlf.cpp")},
                     {compileLine(sources.root, "checker", "checker"), crlfLine}};
    // The ejudge writer copies these under their own file names and makes them executable itself.
    for (const fs::path& program : {sources.checker, sources.valuer, sources.validator}) model.binaries.push_back(file(program));
    return model;
}

}  // namespace exporter
