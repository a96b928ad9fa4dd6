// Each deliverable built the way its folder's README tells a contest system
// to: the README's compile line, run as written and with clang++ in place of
// g++, in a fresh folder that holds only the source (and testlib.h for the
// validator), so that a header or flag that only the CMake build provides
// fails here. The program built then runs on a real test beside the CMake
// build's and must do exactly what it does. The checker is built once more
// on a host without GMP, in a sandbox that hides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "answers.hpp"
#include "process.hpp"
#include "valuer/cases.hpp"

namespace {

namespace fs = std::filesystem;
using twinroot_test::readDirectory;
using twinroot_test::readFile;
using twinroot_test::RunResult;
using twinroot_test::TempDir;
using twinroot_test::writeFile;

// The lines of the README's "## Compile line" section that are set as code
// and start with g++.
std::vector<std::string> compileLines(const fs::path& readme) {
    std::istringstream text(readFile(readme));
    std::vector<std::string> lines;
    bool inSection = false;
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Compile line";
        else if (inSection && line.rfind("    g++ ", 0) == 0) lines.push_back(line.substr(4));
    }
    return lines;
}

// The one line that builds `program` (its -o operand).
std::string compileLineOf(const std::vector<std::string>& lines, const std::string& program) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        for (std::string word, previous; words >> word; previous = word)
            if (previous == "-o" && word == program) found.push_back(line);
    }
    if (found.size() != 1) throw std::runtime_error(std::to_string(found.size()) + " compile lines for " + program);
    return found.front();
}

const std::string test29 = readFile(fs::path(DATA_DIR) / "29");  // n = 2323

void writeTest(const fs::path& dir) { writeFile(dir / "twinroot.in", test29); }

struct Deliverable {
    std::string program;
    std::string folder;
    std::vector<std::string> sources;  // what the build folder holds
    fs::path cmakeBuild;
    // One run on a test, in a folder laid out by `prepare`.
    std::vector<std::string> args{};
    std::string input{};
    std::function<void(const fs::path&)> prepare = writeTest;
};

void PrintTo(const Deliverable& deliverable, std::ostream* out) { *out << deliverable.program; }

const Deliverable deliverables[] = {
    {.program = "solver", .folder = "solver", .sources = {"solver.cpp"}, .cmakeBuild = SOLVER_PATH},
    {.program = "solver_shifted", .folder = "solver", .sources = {"solver.cpp"}, .cmakeBuild = SOLVER_SHIFTED_PATH},
    {.program = "pattern_solver",
     .folder = "pattern_solver",
     .sources = {"pattern_solver.cpp"},
     .cmakeBuild = PATTERN_SOLVER_PATH},
    {.program = "validator",
     .folder = "validator",
     .sources = {"validator.cpp", "testlib.h"},
     .cmakeBuild = VALIDATOR_PATH,
     .input = test29,
     .prepare = [](const fs::path&) {}},
    {.program = "valuer",
     .folder = "valuer",
     .sources = {"valuer.cpp"},
     .cmakeBuild = VALUER_PATH,
     .args = {"score_cmt", "score_jcmt", "problem"},
     .input = valuer_test::results("29", 29),
     .prepare = [](const fs::path&) {}},
    {.program = "checker",
     .folder = "checker",
     .sources = {"checker.cpp"},
     .cmakeBuild = CHECKER_PATH,
     .args = {"test", "answer"},
     .prepare =
         [](const fs::path& dir) {
             writeFile(dir / "test", test29);
             writeFile(dir / "answer", twinroot_test::elevenAnswer(2343) + "\n");
         }},
};

struct Outcome {
    RunResult process;
    std::map<std::string, std::string> files;
};

Outcome run(const fs::path& program, const Deliverable& deliverable) {
    const TempDir dir;
    deliverable.prepare(dir.path);
    RunResult process = twinroot_test::runProgram(program, deliverable.args, deliverable.input, dir.path);
    return {process, readDirectory(dir.path)};
}

class CompileLine : public testing::TestWithParam<std::tuple<Deliverable, std::string>> {};

TEST_P(CompileLine, BuildsAloneAndRunsAsTheCMakeBuild) {
    const auto& [deliverable, compiler] = GetParam();
    const fs::path folder = fs::path(SOURCE_DIR) / deliverable.folder;
    std::string line = compileLineOf(compileLines(folder / "README.md"), deliverable.program);
    line.replace(0, 4, compiler);
    SCOPED_TRACE(line);

    const TempDir build;
    for (const std::string& source : deliverable.sources) fs::copy_file(folder / source, build.path / source);
    const RunResult compiled = twinroot_test::runProgram("/bin/sh", {"-c", line}, "", build.path);
    ASSERT_EQ(compiled.exitStatus, 0) << compiled.out << compiled.err;

    const Outcome expected = run(deliverable.cmakeBuild, deliverable);
    const Outcome actual = run(build.path / deliverable.program, deliverable);
    EXPECT_EQ(expected.process.exitStatus, 0);
    EXPECT_EQ(actual.process.signal, 0);
    EXPECT_EQ(actual.process.exitStatus, expected.process.exitStatus);
    EXPECT_EQ(actual.process.out, expected.process.out);
    EXPECT_EQ(actual.process.err, expected.process.err);
    EXPECT_EQ(actual.files, expected.files);
}

INSTANTIATE_TEST_SUITE_P(Readme, CompileLine,
                         testing::Combine(testing::ValuesIn(deliverables), testing::Values("g++ ", "clang++ ")),
                         [](const testing::TestParamInfo<std::tuple<Deliverable, std::string>>& param) {
                             const std::string compiler = std::get<1>(param.param);
                             return std::get<0>(param.param).program + "_" +
                                    (compiler == "g++ " ? "gxx" : "clangxx");
                         });

// A build host without GMP: a bubblewrap sandbox with the whole system read
// only but every file of GMP's under /usr (headers, libraries, pkg-config
// files; the links to them then lead to the same) an empty file. GCC's own
// compiler runs on GMP's shared library, so that library alone is there for
// it under another folder that only the loader looks in, by its soname
// (libgmp.so.10, found as the link of that name). A program that includes
// GMP's header, and one that only links its library, build outside the
// sandbox and not inside it; the checker builds inside with its README's
// line and runs as the CMake build does.
struct HiddenGmp {
    std::vector<fs::path> files;    // hidden behind an empty file
    std::vector<fs::path> loaded;   // the links by soname, for the compiler's loader
};

HiddenGmp findGmp() {
    HiddenGmp gmp;
    const std::regex gmpFile(R"((gmp|gmpxx)\.(h|pc)|libgmp(xx)?\..*)");
    const std::regex soname(R"(libgmp\.so\.[0-9]+)");
    for (const fs::path root : {"/usr/include", "/usr/lib", "/usr/local"}) {
        if (!fs::exists(root)) continue;
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied)) {
            const std::string name = entry.path().filename().string();
            if (!std::regex_match(name, gmpFile)) continue;
            if (entry.is_symlink()) {
                if (std::regex_match(name, soname)) gmp.loaded.push_back(entry.path());
            } else if (entry.is_regular_file()) {
                gmp.files.push_back(entry.path());
            }
        }
    }
    return gmp;
}

// Runs the shell command `line` in `dir`, in the sandbox without GMP.
RunResult runWithoutGmp(const HiddenGmp& gmp, const fs::path& empty, const fs::path& dir, const std::string& line) {
    std::vector<std::string> args{"--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc", "--tmpfs", "/tmp",
                                  "--unshare-all", "--die-with-parent"};
    for (const fs::path& link : gmp.loaded)
        args.insert(args.end(), {"--ro-bind", fs::canonical(link).string(), "/tmp/loader/" + link.filename().string()});
    for (const fs::path& file : gmp.files) args.insert(args.end(), {"--ro-bind", empty.string(), file.string()});
    args.insert(args.end(), {"--bind", dir.string(), "/tmp/build", "--chdir", "/tmp/build", "--setenv",
                             "LD_LIBRARY_PATH", "/tmp/loader", "/bin/sh", "-c", line});
    return twinroot_test::runProgram("/usr/bin/bwrap", args);
}

// Programs that need GMP's headers, and its library alone.
struct GmpProgram {
    std::string source;
    std::string flags;
};

const GmpProgram gmpPrograms[] = {
    {.source = "#include <gmpxx.h>\n"
               "int main() { mpz_class x(4); return mpz_perfect_square_p(x.get_mpz_t()) == 0; }\n",
     .flags = "-lgmpxx -lgmp"},
    {.source = "extern \"C\" int __gmpz_perfect_square_p(const void*);\n"
               "int main() { int (*square)(const void*) = __gmpz_perfect_square_p; return square == nullptr; }\n",
     .flags = "-lgmp"},
};

class WithoutGmp : public testing::TestWithParam<std::string> {};

TEST_P(WithoutGmp, CheckerBuildsWhereGmpIsHidden) {
    const std::string compiler = GetParam();
    const HiddenGmp gmp = findGmp();
    ASSERT_FALSE(gmp.files.empty()) << "no GMP under /usr to hide";
    const TempDir emptyDir;
    writeFile(emptyDir.path / "empty", "");

    for (const GmpProgram& program : gmpPrograms) {
        SCOPED_TRACE(program.source);
        const std::string line = compiler + "-std=c++17 gmp.cpp -o gmp " + program.flags;
        const TempDir probe;
        writeFile(probe.path / "gmp.cpp", program.source);
        const RunResult outside = twinroot_test::runProgram("/bin/sh", {"-c", line}, "", probe.path);
        ASSERT_EQ(outside.exitStatus, 0) << outside.err;
        fs::remove(probe.path / "gmp");
        const RunResult inside = runWithoutGmp(gmp, emptyDir.path / "empty", probe.path, line);
        EXPECT_NE(inside.exitStatus, 0) << "built in the sandbox";
        EXPECT_FALSE(fs::exists(probe.path / "gmp"));
    }

    const fs::path folder = fs::path(SOURCE_DIR) / "checker";
    std::string line = compileLineOf(compileLines(folder / "README.md"), "checker");
    line.replace(0, 4, compiler);
    SCOPED_TRACE(line);
    const TempDir build;
    fs::copy_file(folder / "checker.cpp", build.path / "checker.cpp");
    const RunResult compiled = runWithoutGmp(gmp, emptyDir.path / "empty", build.path, line);
    ASSERT_EQ(compiled.exitStatus, 0) << compiled.out << compiled.err;

    const Deliverable& checker = *std::find_if(std::begin(deliverables), std::end(deliverables),
                                               [](const Deliverable& d) { return d.program == "checker"; });
    const Outcome expected = run(checker.cmakeBuild, checker);
    const Outcome actual = run(build.path / "checker", checker);
    EXPECT_EQ(actual.process.exitStatus, expected.process.exitStatus);
    EXPECT_EQ(actual.process.err, expected.process.err);
    EXPECT_EQ(actual.files, expected.files);
}

INSTANTIATE_TEST_SUITE_P(Readme, WithoutGmp, testing::Values("g++ ", "clang++ "),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param == "g++ " ? "gxx" : "clangxx";
                         });

}  // namespace
